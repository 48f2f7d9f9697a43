#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw {

// What brings the program back at the next login while an armed message is kept: a desktop
// entry in the XDG autostart folder on Linux, a value of the user's Run key on Windows. Only
// an entry the program made is replaced or removed: one the user made for Tellwick starts the
// program at login already. Each system's file (keeping/autostart.cpp,
// keeping/win/autostart.cpp) holds its own.
class Autostart {
public:
    // `entry`: the desktop entry's whole path, or the Run value's name.
    explicit Autostart(QString entry) : entry_(std::move(entry)) {}
    // $XDG_CONFIG_HOME/autostart/tellwick.desktop (~/.config where it is unset or not
    // absolute); on Windows a value of a name of the program's own, which no Run entry the
    // user made for Tellwick has.
    static QString entryForThisUser();

    const QString& entry() const { return entry_; }
    // What the entry holds: the desktop entry's text, whose last key marks it as the
    // program's own; on Windows the running program itself, quoted.
    static QByteArray entryText();

    // Why the entry could not be written, in one Japanese sentence, or nothing.
    std::optional<QString> keep() const;
    void forget() const;

private:
    QString entry_;
};

}  // namespace tw
