#pragma once

#include "core/plist_rec.h"
#include "core/regular_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

namespace tw {

// A play-list file is one record of texts, each a 2-byte little-endian byte count and its
// bytes in code page 932: the 1000 slots, then the title, the recipient, the sender. There
// is no header, and whatever follows the record is never read.
inline constexpr int kPListTexts = PListRec::kSlots + 3;
inline constexpr int kTitleText = PListRec::kSlots;
inline constexpr int kForName = PListRec::kSlots + 1;
inline constexpr int kFromName = PListRec::kSlots + 2;
// The count is an unsigned 16-bit number and the reader takes any count. The writer stops
// at 0x7FFF, so that readers which take the count as signed read back what it writes.
inline constexpr int kMaxTextBytes = 0x7FFF;

// Why a record could not be read, built or written.
struct PListFault {
    enum class Kind {
        ConverterMissing,  // code page 932 is not available
        OpenFailed,        // the file could not be opened (deviceError)
        ReadFailed,        // the device reported an error (deviceError)
        EndsInLength,      // the data ends before or inside the length of `text`
        EndsInText,        // `text` needs `length` bytes, only `available` remain
        TextTooLong,       // `text` has `length` bytes, more than kMaxTextBytes (writing)
        Unrepresentable,   // `character` of `text` has no code page 932 bytes
        TooManyEntries,    // the list has `length` entries, more than the slots
        WriteFailed,       // the device took no more bytes or could not flush (deviceError)
        CommitFailed,      // the new file could not replace the old one (deviceError)
    };

    Kind kind = Kind::ReadFailed;
    int text = -1;  // 0 to 999 a slot, then kTitleText, kForName, kFromName
    qint64 length = 0;
    qint64 available = 0;
    QString character;
    QString deviceError;
};

// Which text: "3番目の項目", "題名", "相手の名前", "あなたの名前".
QString textName(int text);
// The cause in one Japanese sentence, for a message that also names the file.
QString describe(const PListFault& fault);
// The texts that held bytes which are not code page 932, in one Japanese line:
// "1番目の項目、題名".
QString describeTexts(const QList<int>& texts);

// The record's list entries: the slots from 0 up to the first empty one.
QStringList plistEntries(const PListRec& record);
// Fills every text of `record` from the windows' contents. The title and the names are
// taken with Windows' best-fit forms; the entries are paths and are taken as they are.
std::optional<PListFault> fillPList(PListRec& record, const QStringList& entries,
                                    const QString& title, const QString& forName,
                                    const QString& fromName);

// Reads one record from the device's position into `record`, replacing all its texts; on a
// fault `record` is left part-filled and should be thrown away. Bytes that are not code
// page 932 read as U+FFFD, and the texts that held them are added to `damaged`, in record
// order.
std::optional<PListFault> readPList(QIODevice& in, PListRec& record, QList<int>* damaged = nullptr);
// The record's bytes. Every text is checked first, so a fault leaves `bytes` empty.
std::optional<PListFault> encodePList(const PListRec& record, QByteArray& bytes);
// Writes all of `bytes`, or reports where the device stopped taking them.
std::optional<PListFault> writeAll(QIODevice& out, const QByteArray& bytes);
// encodePList, then writeAll: a text that cannot be encoded leaves the device untouched.
std::optional<PListFault> writePList(QIODevice& out, const PListRec& record);

}  // namespace tw
