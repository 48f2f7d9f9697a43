#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tw {

// A request of a later start on the local socket is one line: the file, percent-encoded in
// UTF-8 (so that a line break in a name cannot end the line), then '\n'. An empty line
// names no file.
inline constexpr qsizetype kMaxHandOverRequestBytes = 3 * 4096 + 1;

// Why a handed-over file was not taken.
struct HandOverRefusal {
    enum class Kind {
        TooLong,      // the line is longer than any path can be encoded
        NotUtf8,      // its bytes are no UTF-8 text, so they name no file the sender meant
        NotAbsolute,  // a relative path would be taken from the running program's folder
        HasNul,       // no file name holds a NUL
    };

    Kind kind = Kind::NotAbsolute;
    QString text;
};

// The line that hands `file` over.
QByteArray encodeHandOverRequest(const QString& file);
// Reads one line, without its '\n', into `file`.
std::optional<HandOverRefusal> parseHandOverRequest(QByteArrayView line, QString& file);
// Whether a file handed over (on the socket or over the bus) may be opened: an absolute
// path, or none.
std::optional<HandOverRefusal> checkHandedOverFile(const QString& file);

}  // namespace tw
