// Feeds any bytes through what opening a play-list file does to them: the whole read, the
// decoding with replacement and its report, and the length limits of the title and name
// fields. Besides crashes and sanitizer reports it looks for a damaged text left
// unreported, a report of a text that is not shown, and a cut that is not a clean prefix.
#include "core/number_text.h"
#include "core/plist_load.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// What the settings window's fields keep.
constexpr qsizetype kTitleLimit = 50;
constexpr qsizetype kNameLimit = 13;

bool hasLoneSurrogate(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) return true;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

void checkCut(const QString& text, qsizetype limit) {
    const QString shown =
        tw::characterCount(text) > limit ? tw::firstCharacters(text, limit) : text;
    if (!text.startsWith(shown) || tw::characterCount(shown) > limit) std::abort();
    if (hasLoneSurrogate(shown) && !hasLoneSurrogate(text)) std::abort();
}

bool replaced(const QString& text) {
    return text.contains(QChar(0xFFFD));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer in;
    in.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    in.open(QIODevice::ReadOnly);
    tw::LoadedPList loaded;
    if (const auto fault = tw::loadPList(in, loaded)) {
        if (tw::describe(*fault).isEmpty()) std::abort();
        return 0;
    }
    const tw::PListRec& record = loaded.record;
    const QStringList entries = tw::plistEntries(record);

    QList<int> expected;
    for (int i = 0; i < entries.size(); ++i) {
        if (replaced(entries[i])) expected << i;
    }
    if (replaced(record.TitleText)) expected << tw::kTitleText;
    if (replaced(record.ForName)) expected << tw::kForName;
    if (replaced(record.FromName)) expected << tw::kFromName;
    if (loaded.damaged != expected) std::abort();
    if (tw::describeTexts(loaded.damaged).isEmpty() != loaded.damaged.isEmpty()) std::abort();

    checkCut(record.TitleText, kTitleLimit);
    checkCut(record.ForName, kNameLimit);
    checkCut(record.FromName, kNameLimit);
    return 0;
}
