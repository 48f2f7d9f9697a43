// Feeds any bytes to the reader of an armed message's record, as the next start finds it on
// disk. Besides crashes and sanitizer reports it looks for a record that reads, but reads
// differently once written again, and for a refusal without a cause.
#include "core/armed_record.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::optional<tw::ArmedRecordFault> readAll(const QByteArray& bytes, tw::ArmedRecord& record) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return tw::readArmedRecord(buffer, record);
}

bool same(const tw::ArmedRecord& a, const tw::ArmedRecord& b) {
    return a.message.Files == b.message.Files && a.message.TitleText == b.message.TitleText &&
           a.message.ForName == b.message.ForName && a.message.FromName == b.message.FromName &&
           a.schedule == b.schedule;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    tw::ArmedRecord record;
    if (auto fault = readAll(input, record)) {
        if (fault->text.isEmpty()) std::abort();
        return 0;
    }
    QByteArray written;
    if (tw::encodeArmedRecord(record, written)) std::abort();  // it read, so it can be written
    tw::ArmedRecord reread;
    if (readAll(written, reread) || !same(record, reread)) std::abort();
    return 0;
}
