/*
 * Encodes a file name as a one-line request and turns such a line back into a name, refusing what
 * is too long, not UTF-8, or neither empty nor an absolute path.
 */
#include "session/file_hand_over_request.h"

#include <QDir>
#include <QUrl>

namespace tw {
namespace {

HandOverRefusal refusal(HandOverRefusal::Kind kind, const QString& text) {
    return HandOverRefusal{kind, text};
}

}  // namespace

QByteArray encodeHandOverRequest(const QString& file) {
    return QUrl::toPercentEncoding(file) + '\n';
}

// `file` is written only when nothing is refused; after a refusal it keeps its old value. The
// length is checked before any decoding work is done.
std::optional<HandOverRefusal> parseHandOverRequest(QByteArrayView line, QString& file) {
    if (line.size() > kMaxHandOverRequestBytes) {
        return refusal(HandOverRefusal::Kind::TooLong,
                       QStringLiteral("a request of %1 bytes").arg(line.size()));
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(line.toByteArray());
    QString decoded = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 decode to U+FFFD and would name another file.
    if (decoded.toUtf8() != bytes) {
        return refusal(HandOverRefusal::Kind::NotUtf8, QStringLiteral("a name that is not UTF-8"));
    }
    // Checked after decoding, since a NUL travels as "%00" and shows only then.
    if (auto refused = checkHandedOverFile(decoded)) return refused;
    file = std::move(decoded);
    return std::nullopt;
}

std::optional<HandOverRefusal> checkHandedOverFile(const QString& file) {
    if (file.contains(QChar(0))) {
        return refusal(HandOverRefusal::Kind::HasNul, QStringLiteral("a name with a NUL"));
    }
    if (!file.isEmpty() && !QDir::isAbsolutePath(file)) {
        return refusal(HandOverRefusal::Kind::NotAbsolute,
                       QStringLiteral("a path that is not absolute: ") + file);
    }
    return std::nullopt;
}

}  // namespace tw
