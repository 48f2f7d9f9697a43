/*
 * Answers every request for a dialog at once, without showing one. Each request is written to
 * stderr and added to unexpected_, which a caller can read once the program has run.
 */
#include "tools/screenshots/refusing_dialogs.h"

#include <cstdio>

namespace tw::pictures {

MsgAnswer RefusingDialogs::message(const QString& text, MsgStyle style) {
    // Line breaks become "|" so that each noted box stays on one line.
    unexpected_ << QStringLiteral("message box (style %1): %2")
                       .arg(static_cast<int>(style))
                       .arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')));
    std::fprintf(stderr, "screenshots: unexpected %s\n", qPrintable(unexpected_.last()));
    // A yes/no question is declined; the other styles are acknowledged with Ok.
    const bool yesNo = style == MsgStyle::YesNoExclamation || style == MsgStyle::YesNoInformation;
    return yesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

std::optional<QString> RefusingDialogs::openFileName(const FileDialogRequest& request) {
    unexpected_ << QStringLiteral("open dialog: %1").arg(request.title);
    std::fprintf(stderr, "screenshots: unexpected %s\n", qPrintable(unexpected_.last()));
    // An empty optional stands for a dialog closed without choosing a file.
    return std::nullopt;
}

std::optional<QString> RefusingDialogs::saveFileName(const FileDialogRequest& request) {
    unexpected_ << QStringLiteral("save dialog: %1").arg(request.title);
    std::fprintf(stderr, "screenshots: unexpected %s\n", qPrintable(unexpected_.last()));
    return std::nullopt;
}

}  // namespace tw::pictures
