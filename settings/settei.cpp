#include "settings/settei.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace tw {

Settei::Settei(ProgramState& state, Platform& platform, MainLink& main, QWidget* parent)
    : QMainWindow(parent), state_(state), platform_(platform), main_(main) {
    setObjectName(QStringLiteral("Settei"));
    setWindowTitle(QStringLiteral("Tellwick [再生設定]"));
    auto* client = new QWidget(this);
    setCentralWidget(client);
    SList = new QListWidget(client);
    MsgTitle = new QLineEdit(client);
    NFor = new QLineEdit(client);
    NFrom = new QLineEdit(client);
    StZ = new QRadioButton(QStringLiteral("再生時刻による設定"), client);
    StK = new QRadioButton(QStringLiteral("今からの経過時間による設定"), client);
    StZ->setChecked(true);
}

}  // namespace tw
