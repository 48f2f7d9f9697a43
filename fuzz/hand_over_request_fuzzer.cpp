// Feeds any bytes to the running program's reading of a hand-over request, as a line that
// came over the local socket, and as a file name that a later start encodes and sends.
// Besides crashes and sanitizer reports it looks for a request taken that names no file a
// start could have meant (relative, with a NUL, not the bytes sent), and for a name a start
// sends that does not arrive as itself.
#include "session/file_hand_over_request.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkTaken(const QString& file) {
    if (file.contains(QChar(0))) std::abort();
    if (!file.isEmpty() && !QDir::isAbsolutePath(file)) std::abort();
    // What is taken is sent again the same way, unchanged.
    const QByteArray line = tw::encodeHandOverRequest(file);
    if (line.indexOf('\n') != line.size() - 1) std::abort();
    QString again;
    if (tw::parseHandOverRequest(QByteArrayView(line).chopped(1), again)) std::abort();
    if (again != file) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // A line as it arrives.
    QString file;
    if (const auto refused = tw::parseHandOverRequest(bytes, file)) {
        if (refused->text.isEmpty()) std::abort();
    } else {
        checkTaken(file);
    }

    // A name as a start sends it: it arrives as itself unless it is refused for what it is.
    const QString name = QString::fromUtf8(bytes);
    const QByteArray line = tw::encodeHandOverRequest(name);
    QString arrived;
    const auto refused = tw::parseHandOverRequest(QByteArrayView(line).chopped(1), arrived);
    const bool mayBeRefused = tw::checkHandedOverFile(name).has_value() ||
                              line.size() - 1 > tw::kMaxHandOverRequestBytes;
    if (refused && !mayBeRefused) std::abort();
    if (!refused && arrived != name) std::abort();
    return 0;
}
