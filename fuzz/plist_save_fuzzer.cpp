// Drives the save path with any list and texts onto a file that fails anywhere: filling the
// record (with the best-fit forms), encoding it, and replacing the file. The file must end
// up holding the whole new record, read back as it was meant, or exactly what it held
// before: never a short file reported as written.
#include "core/code_page_932.h"
#include "core/plist_format.h"
#include "fuzz/save_input.h"
#include "support/fake_replacing_file.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QByteArray kOld = QByteArray("\x03\x00old", 5) + QByteArray(2004, '\0');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tw::fuzz::SaveInput input = tw::fuzz::readSaveInput(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    using FailAt = tw::test::FakeReplacingFile::FailAt;
    tw::test::FakeReplacingFile file(kOld, static_cast<FailAt>(input.failAt), input.room);

    tw::PListRec record;
    QByteArray bytes;
    std::optional<tw::PListFault> fault =
        tw::fillPList(record, input.entries, input.title, input.forName, input.fromName);
    if (!fault) fault = tw::encodePList(record, bytes);
    if (fault) {
        // Refused before the file was touched.
        if (tw::describe(*fault).isEmpty() || !bytes.isEmpty()) std::abort();
        if (input.entries.size() > tw::PListRec::kSlots) return 0;
        const auto refused = fault->kind == tw::PListFault::Kind::Unrepresentable ||
                             fault->kind == tw::PListFault::Kind::TextTooLong;
        if (!refused) std::abort();
        return 0;
    }

    if (const auto saveFault = tw::replaceContents(file, bytes)) {
        if (file.target != kOld || tw::describe(*saveFault).isEmpty()) std::abort();
        return 0;
    }
    if (file.target != bytes) std::abort();

    QBuffer in;
    in.setData(file.target);
    in.open(QIODevice::ReadOnly);
    tw::PListRec read;
    if (tw::readPList(in, read) || in.pos() != file.target.size()) std::abort();
    // Entries as typed; the title and names as Windows would have written them.
    if (read.Files != record.Files) std::abort();
    if (tw::plistEntries(read) != input.entries.mid(0, tw::plistEntries(read).size())) {
        std::abort();
    }
    if (read.TitleText != tw::windowsBestFit(input.title) ||
        read.ForName != tw::windowsBestFit(input.forName) ||
        read.FromName != tw::windowsBestFit(input.fromName)) {
        std::abort();
    }
    return 0;
}
