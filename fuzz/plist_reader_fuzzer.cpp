// Feeds any bytes to the play-list reader. Besides crashes and sanitizer reports it looks
// for a record that reads but does not survive being written and read again.
#include "core/plist_format.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

tw::PListRec readAll(const QByteArray& bytes, std::optional<tw::PListFault>& fault) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    tw::PListRec record;
    fault = tw::readPList(buffer, record);
    if (!fault && buffer.pos() > bytes.size()) std::abort();
    return record;
}

bool sameTexts(const tw::PListRec& a, const tw::PListRec& b) {
    return a.Files == b.Files && a.TitleText == b.TitleText && a.ForName == b.ForName &&
           a.FromName == b.FromName;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::optional<tw::PListFault> fault;
    const tw::PListRec record = readAll(input, fault);
    if (fault) {
        if (tw::describe(*fault).isEmpty()) std::abort();
        return 0;
    }
    (void)tw::plistEntries(record);

    QByteArray written;
    if (tw::encodePList(record, written)) return 0;  // U+FFFD and the like: refused, fine
    std::optional<tw::PListFault> again;
    const tw::PListRec reread = readAll(written, again);
    if (again || !sameTexts(record, reread)) std::abort();
    return 0;
}
