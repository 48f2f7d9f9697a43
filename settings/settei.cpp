/*
 * Builds the settings window and lays out its controls at fixed places given in twips, which
 * Screen turns into pixels. The constructor sets the order: buildControls, which calls
 * buildTimeRows, makes the controls and stores them in ui, showModel fills them from the message
 * and the schedule, and connectHandlers and followModel join the two sides only after that. The
 * later steps read the pointers in ui, so they cannot move ahead of buildControls. A close request
 * and the menu entry both end in m1_Click.
 */
#include "settings/settei.h"

#include "settings/list_box.h"
#include "settings/numeric_field.h"
#include "settings/step_buttons.h"
#include "window/caption_fit.h"
#include "window/paint_when_seen.h"
#include "window/window_rules.h"
#include "window/window_style.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace tw {
namespace {

// Twips, 1440 to the inch: at 96 dots per inch a pixel is 15 of them, so the client area would be
// 393 by 409 pixels and the start position 76, 120.
constexpr int kClientWidth = 5895;
constexpr int kClientHeight = 6135;
constexpr int kStartLeft = 1140;
constexpr int kStartTop = 1800;

FileDialogRequest soundFileDialog() {
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルを開く");
    request.filterDescription = QStringLiteral("サウンドファイル(.wav)");
    request.filterPattern = QStringLiteral("*.wav");
    return request;
}

}  // namespace

Settei::Settei(ProgramState& state, Message& message, Schedule& schedule, Platform& platform,
               QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      message_(message),
      schedule_(schedule),
      platform_(platform),
      soundFileDialog_(soundFileDialog()) {
    setObjectName(QStringLiteral("Settei"));
    setWindowTitle(kCaption);
    new WindowRules(*this, state_, WindowRules::Placement::TopLeftCorner);
    new PaintWhenSeen(*this);
    useLayoutFont(*this);
    // Fills ui, whose pointers are null until now.
    buildControls();
    // Needs the finished controls, since it works on the captions found under the central widget.
    shrinkFontUntilCaptionsFit(*centralWidget());
    buildTabOrder();
    // Comes before the handlers are connected, so filling the controls writes nothing back:
    // checking StK here, for instance, does not call schedule_.choose and so does not choose the
    // countdown anew.
    showModel();
    connectHandlers();
    followModel();

    // The first call of menuBar() creates the bar, so it is already part of the window when
    // fixOuterSize runs below.
    ui.m1 = menuBar()->addAction(QStringLiteral("終了(&X)"));
    ui.m1->setObjectName(QStringLiteral("m1"));
    connect(ui.m1, &QAction::triggered, this, &Settei::m1_Click);

    fixOuterSize(*this);
    move(platform_.screen.twipsToPixels(kStartLeft), platform_.screen.twipsToPixels(kStartTop));
}

// The pointers in ui own nothing: the controls belong to their Qt parents, which delete them.
Settei::~Settei() = default;

// All numbers are left, top, width and height in twips, relative to the client area. The
// right-hand controls share one edge at 5775: 3600 + 2175 for Command2, 1800 + 3975 for MsgTitle,
// 5040 + 735 for Command3.
void Settei::buildControls() {
    const Screen& screen = platform_.screen;
    QWidget* client = makeClientArea(*this, screen, kClientWidth, kClientHeight);

    auto place = [&](QWidget* widget, const char* name, int left, int top, int width, int height) {
        widget->setObjectName(QString::fromLatin1(name));
        setTwipsGeometry(*widget, screen, left, top, width, height);
    };
    auto label = [&](const char* name, const QString& text, int left, int top, int width,
                     int height) {
        return makeLabel(*client, screen, name, text, left, top, width, height);
    };
    auto button = [&](const char* name, const QString& text, int left, int top, int width,
                      int height) {
        auto* b = new QPushButton(text, client);
        // With both off, no button stands as the default one that Enter would press from another
        // control.
        b->setAutoDefault(false);
        b->setDefault(false);
        place(b, name, left, top, width, height);
        return b;
    };
    auto line = [&](const char* name, const QString& accessibleName, int left, int top, int width,
                    int height) {
        auto* e = new QLineEdit(client);
        // A line edit has no caption for a screen reader to read, and Label3 speaks for two fields
        // at once, so each field carries its own name.
        e->setAccessibleName(accessibleName);
        place(e, name, left, top, width, height);
        return e;
    };

    ui.Label1 = label("Label1", QStringLiteral("再生リスト："), 120, 240, 1095, 255);
    ui.Tuika = button("Tuika", QStringLiteral("追加..."), 1320, 240, 1095, 375);
    ui.Sakuzyo = button("Sakuzyo", QStringLiteral("削除..."), 2400, 240, 1095, 375);
    ui.Command2 =
        button("Command2", QStringLiteral("サウンドレコーダーを開く"), 3600, 240, 2175, 375);

    // Held as a ListBox until the signal is connected: ui.SList is a plain QListWidget pointer,
    // through which doubleClickedAnywhere cannot be reached in connectHandlers.
    auto* list = new ListBox(client);
    connect(list, &ListBox::doubleClickedAnywhere, this, &Settei::SList_DblClick);
    ui.SList = list;
    ui.SList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows must stay in the message's order: followModel inserts and removes them by the message's
    // own index, and sorting would make that index point at another entry.
    ui.SList->setSortingEnabled(false);
    ui.SList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.SList->setAccessibleName(QStringLiteral("再生リスト："));
    place(ui.SList, "SList", 120, 600, 5535, 1320);

    // The list ends at 120 + 5535 = 5655 and this bar starts at 5640, so their borders overlap by
    // 15 twips and no gap shows between them.
    ui.Command16 = button("Command16", QString(), 5640, 600, 135, 1335);
    ui.Command16->setAccessibleName(QStringLiteral("選択を解除"));

    ui.Label2 = label("Label2", QStringLiteral("メッセージの題名   （５０字以内）："), 120, 2040,
                      1575, 495);
    // The text is too long for one line of 1575 twips; the height of 495, against 255 for the
    // one-line labels, gives it room for a second.
    ui.Label2->setWordWrap(true);
    ui.Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.MsgTitle = line("MsgTitle", QStringLiteral("メッセージの題名"), 1800, 2160, 3975, 270);
    ui.Label3 =
        label("Label3", QStringLiteral("左：相手の名前  右：あなたの名前  （２つとも１３字以内）"),
              120, 2520, 4575, 255);
    // The recipient stays on the left and the sender on the right, because Label3 above describes
    // the two fields by their side.
    ui.NFor = line("NFor", QStringLiteral("相手の名前"), 240, 2880, 2655, 270);
    ui.NFrom = line("NFrom", QStringLiteral("あなたの名前"), 3000, 2880, 2655, 270);

    // Both option buttons must exist before buildTimeRows, which reads their texts to name its
    // rows.
    ui.StZ = new QRadioButton(QStringLiteral("再生時刻による設定"), client);
    place(ui.StZ, "StZ", 120, 3360, 2295, 255);
    ui.Command1 = button("Command1", QStringLiteral("現在の時刻に設定"), 2880, 3360, 1935, 255);
    // Reaches from 3360 down to 6015, beside both options and both rows, as it confirms all six
    // time fields together.
    ui.Command3 = button("Command3", QStringLiteral("確定"), 5040, 3360, 735, 2655);
    ui.StK = new QRadioButton(QStringLiteral("今からの経過時間による設定"), client);
    place(ui.StK, "StK", 120, 4800, 2895, 255);
    // Both option buttons share the client area, so exactly one is chosen at a time.

    buildTimeRows(*client);
}

// Lays out both rows from one table. Each entry holds the addresses of the ui members to fill, and
// for each row a first pass makes the fields and unit labels, a second the arrows, which need
// their field to exist.
void Settei::buildTimeRows(QWidget& client) {
    const Screen& screen = platform_.screen;
    auto field = [&](const char* name, const QString& text, const QString& unit, const QString& row,
                     int left, int top) {
        auto* f = new NumericField(&client);
        f->setObjectName(QString::fromLatin1(name));
        f->setText(text);
        // describeStepButton builds its fixed description from these two texts when the arrow is
        // made, so they have to be set before that; a later change would not reach the buttons.
        f->setAccessibleName(unit);
        f->setAccessibleDescription(row);
        setTwipsGeometry(*f, screen, left, top, 375, 270);
        return f;
    };
    auto label = [&](const char* name, const QString& text, int left, int top, int width) {
        return makeLabel(client, screen, name, text, left, top, width, 255);
    };
    auto arrow = [&](const char* name, bool up, const NumericField* of, int left, int top) {
        auto* b = new QPushButton(up ? QStringLiteral("▲") : QStringLiteral("▼"), &client);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        describeStepButton(*b, *of, up);
        setTwipsGeometry(*b, screen, left, top, 375, 255);
        return b;
    };

    // The two rows stand alike, one under the other: three fields of a unit each, then the
    // words that end the sentence, and under each field its ▲ and ▼.
    struct Column {
        // Addresses of members of ui, through which the loops store each new control.
        NumericField** field;
        QLabel** unitLabel;
        QPushButton** up;
        QPushButton** down;
        const char* fieldName;
        const char* unitLabelName;
        const char* upName;
        const char* downName;
        // Kept exactly as given, so KSH starts with a line break after its 0.
        QString initialText;
        QString unit;
        // 時間 has two characters and gets 495; the units of one character get 255.
        int unitLabelWidth;
    };
    struct Row {
        const QRadioButton* option;  // its text tells a screen reader which row a field is in
        // Top of the fields and labels; the arrows stand 360 lower.
        int top;
        std::array<Column, 3> columns;
        QLabel** ending;
        const char* endingName;
        QString endingText;
        int endingWidth;
    };
    const std::array<Row, 2> rows{{
        {ui.StZ,
         3840,
         {{{&ui.ZSH, &ui.Label4, &ui.Command4, &ui.Command5, "ZSH", "Label4", "Command4",
            "Command5", QStringLiteral("0"), QStringLiteral("時"), 255},
           {&ui.ZSM, &ui.Label5, &ui.Command6, &ui.Command7, "ZSM", "Label5", "Command6",
            "Command7", QStringLiteral("0"), QStringLiteral("分"), 255},
           {&ui.ZSS, &ui.Label6, &ui.Command8, &ui.Command9, "ZSS", "Label6", "Command8",
            "Command9", QStringLiteral("0"), QStringLiteral("秒"), 255}}},
         &ui.Label13,
         "Label13",
         QStringLiteral("に、再生"),
         735},
        {ui.StK,
         5280,
         {{{&ui.KSH, &ui.Label8, &ui.Command10, &ui.Command11, "KSH", "Label8", "Command10",
            "Command11", QStringLiteral("0\r\n"), QStringLiteral("時間"), 495},
           {&ui.KSM, &ui.Label9, &ui.Command12, &ui.Command13, "KSM", "Label9", "Command12",
            "Command13", QStringLiteral("0"), QStringLiteral("分"), 255},
           {&ui.KSS, &ui.Label10, &ui.Command14, &ui.Command15, "KSS", "Label10", "Command14",
            "Command15", QStringLiteral("0"), QStringLiteral("秒"), 255}}},
         &ui.Label12,
         "Label12",
         QStringLiteral("後、再生"),
         855},
    }};
    // The fields of a row stand at 960, 2040 and 3120. The arrows of the first column cover 720 to
    // 1575, which centres the pair under its field at 960 to 1335.
    constexpr int kColumnStep = 1080;
    for (const Row& row : rows) {
        const QString rowName = row.option->text();
        int left = 0;
        for (const Column& c : row.columns) {
            *c.field = field(c.fieldName, c.initialText, c.unit, rowName, 960 + left, row.top);
            *c.unitLabel = label(c.unitLabelName, c.unit, 1440 + left, row.top, c.unitLabelWidth);
            left += kColumnStep;
        }
        *row.ending = label(row.endingName, row.endingText, 4080, row.top, row.endingWidth);
        // The second pass starts again at the first column.
        left = 0;
        for (const Column& c : row.columns) {
            *c.up = arrow(c.upName, true, *c.field, 720 + left, row.top + 360);
            *c.down = arrow(c.downName, false, *c.field, 1200 + left, row.top + 360);
            left += kColumnStep;
        }
    }
}

void Settei::buildTabOrder() {
    // Only the controls that can take the focus, in the window's keyboard order.
    const QList<QWidget*> order{
        ui.SList,     ui.MsgTitle,  ui.Tuika,     ui.Sakuzyo,   ui.Command4,  ui.Command5,
        ui.Command6,  ui.Command7,  ui.Command8,  ui.Command9,  ui.Command10, ui.Command11,
        ui.Command12, ui.Command13, ui.Command14, ui.Command15, ui.Command1,  ui.StZ,
        ui.StK,       ui.Command2,  ui.Command3,  ui.NFor,      ui.NFrom,     ui.Command16};
    // Each call puts one control right after the one before it, so the pairs must run from front
    // to back; starting at 1 gives every control a predecessor.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void Settei::closeEvent(QCloseEvent* event) {
    // The window offers no close control, but a window manager may send a close anyway;
    // going back to Main keeps the program with a window to work in.
    event->ignore();
    // The ignored event leaves the window as it is, so leaving is left to the handler the menu
    // uses, and both ways out act alike.
    m1_Click();
}

}  // namespace tw
