#pragma once

#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "settings/numeric_field.h"
#include "settings/settei.h"
#include "support/fake_platform.h"
#include "support/listed_entries.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tw::test {

// The program's two windows on the doubles, with Settei reached the way the user reaches it.
struct SetteiFixture {
    FakePlatform fakes;
    Program program{fakes.platform};
    ProgramState& state = program.state();
    Message& message = program.message();
    Schedule& schedule = program.schedule();
    Main& main = program.main();
    Settei& s{program.settei()};

    // F4 on Main: Main hides, Settei shows.
    [[nodiscard]] bool openWithF4() {
        main.show();
        main.ui.m2m[0]->trigger();
        return QTest::qWaitForWindowExposed(&s);
    }

    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void clickTimes(QAbstractButton* button, int times) {
        for (int i = 0; i < times; ++i) click(button);
    }

    // Types at the caret, one key press per character: ASCII through its key, any other
    // character (a surrogate pair too) as the text an input method delivers.
    static void typeText(QWidget* widget, const QString& text) {
        for (qsizetype at = 0; at < text.size();) {
            if (text[at].unicode() < 0x80) {
                QTest::keyClicks(widget, text.mid(at, 1));
                ++at;
                continue;
            }
            const qsizetype width = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(at, width),
                                Qt::NoModifier);
            at += width;
        }
    }

    QStringList entries() const { return listedEntries(s, message); }

    // The list as a file command leaves it, with `selected` chosen (-1: none).
    void setEntries(const QStringList& texts, int selected) {
        message.setEntries(texts);
        if (selected >= 0) {
            s.ui.SList->setCurrentRow(selected);
        } else {
            s.ui.SList->clearSelection();
        }
    }

    QPoint entryCentre(int row) const {
        return s.ui.SList->visualItemRect(s.ui.SList->item(row)).center();
    }
};

}  // namespace tw::test
