#include "core/replacing_file.h"

#include <QRegularExpression>

namespace tw {

namespace {

// Six small letters make words ("list.twl.backup", ".before", ".master") that people give
// their own copies; one leftover in two hundred is named so, and it stays.
bool endsInWord(const QString& fileName) {
    static const QRegularExpression kWord(QStringLiteral("\\.[a-z]{6}$"));
    return kWord.match(fileName).hasMatch();
}

}  // namespace

bool isSaveLeftoverName(const QString& fileName) {
    // QSaveFile's template: the file's own name, then ".XXXXXX" of letters and digits.
    static const QRegularExpression kLeftover(QStringLiteral("^.+\\.twl\\.[A-Za-z0-9]{6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return kLeftover.match(fileName).hasMatch() && !endsInWord(fileName);
}

bool isReplacementLeftoverName(const QString& fileName, const QString& originalName) {
    static const QRegularExpression kSuffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    return fileName.startsWith(originalName) &&
           kSuffix.match(QStringView(fileName).sliced(originalName.size())).hasMatch() &&
           !endsInWord(fileName);
}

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
