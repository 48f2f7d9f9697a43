#include "settings/settei.h"

#include "settings/list_box.h"
#include "settings/numeric_field.h"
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

namespace tw {
namespace {

constexpr int kClientWidth = 5895;
constexpr int kClientHeight = 6135;
constexpr int kStartLeft = 1140;
constexpr int kStartTop = 1800;

FileDialogRequest addDialog() {
    FileDialogRequest request;
    request.title = QStringLiteral("ファイルを開く");
    request.filterDescription = QStringLiteral("サウンドファイル(.wav)");
    request.filterPattern = QStringLiteral("*.wav");
    return request;
}

}  // namespace

Settei::Settei(ProgramState& state, Platform& platform, MainLink& main, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      state_(state),
      platform_(platform),
      main_(main),
      CmD_(addDialog()) {
    setObjectName(QStringLiteral("Settei"));
    setWindowTitle(kCaption);
    new WindowRules(*this, state_, WindowRules::Placement::TopLeftCorner);
    buildControls();
    buildTabOrder();
    connectHandlers();

    m1 = menuBar()->addAction(QStringLiteral("終了(&X)"));
    m1->setObjectName(QStringLiteral("m1"));
    connect(m1, &QAction::triggered, this, &Settei::m1_Click);

    fixOuterSize(*this);
    move(platform_.screen.twipsToPixels(kStartLeft), platform_.screen.twipsToPixels(kStartTop));
}

Settei::~Settei() = default;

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
        b->setAutoDefault(false);
        b->setDefault(false);
        place(b, name, left, top, width, height);
        return b;
    };
    auto line = [&](const char* name, const QString& accessibleName, int left, int top, int width,
                    int height) {
        auto* e = new QLineEdit(client);
        e->setAccessibleName(accessibleName);
        place(e, name, left, top, width, height);
        return e;
    };

    Label1 = label("Label1", QStringLiteral("再生リスト："), 120, 240, 1095, 255);
    Tuika = button("Tuika", QStringLiteral("追加..."), 1320, 240, 1095, 375);
    Sakuzyo = button("Sakuzyo", QStringLiteral("削除..."), 2400, 240, 1095, 375);
    Command2 = button("Command2", QStringLiteral("サウンドレコーダーを開く"), 3600, 240, 2175, 375);

    auto* list = new ListBox(client);
    connect(list, &ListBox::doubleClickedAnywhere, this, &Settei::SList_DblClick);
    SList = list;
    SList->setSelectionMode(QAbstractItemView::SingleSelection);
    SList->setSortingEnabled(false);
    SList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SList->setAccessibleName(QStringLiteral("再生リスト："));
    place(SList, "SList", 120, 600, 5535, 1320);

    Command16 = button("Command16", QString(), 5640, 600, 135, 1335);
    Command16->setAccessibleName(QStringLiteral("選択を解除"));

    Label2 = label("Label2", QStringLiteral("メッセージの題名   （５０字以内）："), 120, 2040, 1575,
                   495);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MsgTitle = line("MsgTitle", QStringLiteral("メッセージの題名"), 1800, 2160, 3975, 270);
    Label3 =
        label("Label3", QStringLiteral("左：相手の名前  右：あなたの名前  （２つとも１３字以内）"),
              120, 2520, 4575, 255);
    NFor = line("NFor", QStringLiteral("相手の名前"), 240, 2880, 2655, 270);
    NFrom = line("NFrom", QStringLiteral("あなたの名前"), 3000, 2880, 2655, 270);

    StZ = new QRadioButton(QStringLiteral("再生時刻による設定"), client);
    place(StZ, "StZ", 120, 3360, 2295, 255);
    Command1 = button("Command1", QStringLiteral("現在の時刻に設定"), 2880, 3360, 1935, 255);
    Command3 = button("Command3", QStringLiteral("確定"), 5040, 3360, 735, 2655);
    StK = new QRadioButton(QStringLiteral("今からの経過時間による設定"), client);
    place(StK, "StK", 120, 4800, 2895, 255);
    // Both option buttons share the client area, so exactly one is chosen at a time.
    StZ->setChecked(true);

    buildTimeRows(*client);
}

void Settei::buildTimeRows(QWidget& client) {
    const Screen& screen = platform_.screen;
    auto field = [&](const char* name, const QString& text, const QString& unit, const QString& row,
                     int left, int top) {
        auto* f = new NumericField(&client);
        f->setObjectName(QString::fromLatin1(name));
        f->setText(text);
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
        // The caption is only an arrow; the description names the field it steps.
        b->setAccessibleDescription(of->accessibleName());
        setTwipsGeometry(*b, screen, left, top, 375, 255);
        return b;
    };

    const QString clockRow = StZ->text();
    ZSH = field("ZSH", QStringLiteral("0"), QStringLiteral("時"), clockRow, 960, 3840);
    Label4 = label("Label4", QStringLiteral("時"), 1440, 3840, 255);
    ZSM = field("ZSM", QStringLiteral("0"), QStringLiteral("分"), clockRow, 2040, 3840);
    Label5 = label("Label5", QStringLiteral("分"), 2520, 3840, 255);
    ZSS = field("ZSS", QStringLiteral("0"), QStringLiteral("秒"), clockRow, 3120, 3840);
    Label6 = label("Label6", QStringLiteral("秒"), 3600, 3840, 255);
    Label13 = label("Label13", QStringLiteral("に、再生"), 4080, 3840, 735);
    Command4 = arrow("Command4", true, ZSH, 720, 4200);
    Command5 = arrow("Command5", false, ZSH, 1200, 4200);
    Command6 = arrow("Command6", true, ZSM, 1800, 4200);
    Command7 = arrow("Command7", false, ZSM, 2280, 4200);
    Command8 = arrow("Command8", true, ZSS, 2880, 4200);
    Command9 = arrow("Command9", false, ZSS, 3360, 4200);

    const QString countdownRow = StK->text();
    KSH = field("KSH", QStringLiteral("0\r\n"), QStringLiteral("時間"), countdownRow, 960, 5280);
    Label8 = label("Label8", QStringLiteral("時間"), 1440, 5280, 495);
    KSM = field("KSM", QStringLiteral("0"), QStringLiteral("分"), countdownRow, 2040, 5280);
    Label9 = label("Label9", QStringLiteral("分"), 2520, 5280, 255);
    KSS = field("KSS", QStringLiteral("0"), QStringLiteral("秒"), countdownRow, 3120, 5280);
    Label10 = label("Label10", QStringLiteral("秒"), 3600, 5280, 255);
    Label12 = label("Label12", QStringLiteral("後、再生"), 4080, 5280, 855);
    Command10 = arrow("Command10", true, KSH, 720, 5640);
    Command11 = arrow("Command11", false, KSH, 1200, 5640);
    Command12 = arrow("Command12", true, KSM, 1800, 5640);
    Command13 = arrow("Command13", false, KSM, 2280, 5640);
    Command14 = arrow("Command14", true, KSS, 2880, 5640);
    Command15 = arrow("Command15", false, KSS, 3360, 5640);
}

void Settei::buildTabOrder() {
    // Only the controls that can take the focus, in the window's keyboard order.
    const QList<QWidget*> order{SList,     MsgTitle,  Tuika,     Sakuzyo,   Command4,  Command5,
                                Command6,  Command7,  Command8,  Command9,  Command10, Command11,
                                Command12, Command13, Command14, Command15, Command1,  StZ,
                                StK,       Command2,  Command3,  NFor,      NFrom,     Command16};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void Settei::closeEvent(QCloseEvent* event) {
    // The window offers no close control, but a window manager may send a close anyway;
    // going back to Main keeps the program with a window to work in.
    event->ignore();
    m1_Click();
}

}  // namespace tw
