#include "core/replacing_file.h"

namespace tw {

std::optional<PListFault> replaceContents(ReplacingFile& file, const QByteArray& bytes) {
    const auto abandon = [&file](PListFault::Kind kind) {
        PListFault f;
        f.kind = kind;
        f.deviceError = file.errorString();
        file.cancel();
        return f;
    };
    if (auto fault = writeAll(file.device(), bytes)) {
        file.cancel();
        return fault;
    }
    if (file.failed()) return abandon(PListFault::Kind::WriteFailed);
    // Buffered bytes meet a full disk only here; a commit that flushed them itself could
    // lose the error and still put a short file in place.
    if (!file.flush() || file.failed()) return abandon(PListFault::Kind::WriteFailed);
    if (!file.commit()) {
        PListFault f;
        f.kind = PListFault::Kind::CommitFailed;
        f.deviceError = file.errorString();
        return f;
    }
    return std::nullopt;
}

}  // namespace tw
