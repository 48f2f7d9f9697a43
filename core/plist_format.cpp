/*
 * Converts a play-list record to and from its byte form and words the faults that can occur on the
 * way. Reading and encoding both walk the text numbers from 0 to kPListTexts - 1 and reach the
 * matching member through one lookup, which keeps the file order the same in both directions.
 * Reading fills the record as it goes, while writing builds all the bytes in memory before the
 * device sees the first one. A failing step returns a PListFault carrying the numbers and strings
 * its sentence needs, and describe turns that into Japanese.
 */
#include "core/plist_format.h"

#include "core/code_page_932.h"

#include <QIODevice>
#include <cerrno>

namespace tw {
namespace {

// A template so that one switch serves both uses: a const record yields a const reference for
// encoding, a mutable one a reference that readPList assigns to. Any number other than the three
// named ones indexes Files unchecked, so it must lie in 0 to 999.
template <typename Record>
auto& textAt(Record& record, int text) {
    switch (text) {
        case kTitleText:
            return record.TitleText;
        case kForName:
            return record.ForName;
        case kFromName:
            return record.FromName;
        default:
            return record.Files[static_cast<std::size_t>(text)];
    }
}

// Reads up to `wanted` bytes; fewer means the data ended. Nothing means a device error.
std::optional<QByteArray> readUpTo(QIODevice& in, qint64 wanted) {
    // The buffer starts uninitialized, so the truncate below is what keeps bytes that were not
    // read out of the result.
    QByteArray bytes(wanted, Qt::Uninitialized);
    qint64 got = 0;
    // A device may hand over less than was asked for, so one short read does not yet mean the end;
    // a read of 0 bytes does. With `wanted` at 0 the device is not touched and the result is
    // empty.
    while (got < wanted) {
        const qint64 n = in.read(bytes.data() + got, wanted - got);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

PListFault fault(PListFault::Kind kind, int text = -1) {
    PListFault f;
    f.kind = kind;
    f.text = text;
    return f;
}

// Copies the device's error text at once, so the fault does not depend on the device afterwards.
// `text` stays -1, since no single text is to blame.
PListFault deviceFault(PListFault::Kind kind, const QIODevice& device) {
    PListFault f;
    f.kind = kind;
    f.deviceError = device.errorString();
    return f;
}

QString number(qint64 n) {
    return QString::number(n);
}

// Qt reports a device's failure in the system's words only; the one cause a user can mend
// at once is said in the program's own.
QString systemCause(const QString& deviceError) {
    // Compares the worded message, as the fault carries no error code. It matches when the
    // device's text is exactly what Qt gives for ENOSPC; any other text passes through unchanged.
    if (deviceError == qt_error_string(ENOSPC)) {
        return QStringLiteral("ディスクの空き容量が足りません");
    }
    return deviceError;
}

}  // namespace

QString textName(int text) {
    switch (text) {
        case kTitleText:
            return QStringLiteral("題名");
        case kForName:
            return QStringLiteral("相手の名前");
        case kFromName:
            return QStringLiteral("あなたの名前");
        default:
            // Slots are numbered from 0 but shown from 1: text 2 is "3番目の項目".
            return QStringLiteral("%1番目の項目").arg(text + 1);
    }
}

QString describe(const PListFault& f) {
    using Kind = PListFault::Kind;
    switch (f.kind) {
        case Kind::ConverterMissing:
            return QStringLiteral("コードページ932（シフトJIS）の文字コード変換が使えません。");
        case Kind::OpenFailed:
            return QStringLiteral("ファイルを開けません（%1）。").arg(f.deviceError);
        case Kind::ReadFailed:
            return QStringLiteral("ファイルを読み取れません（%1）。").arg(f.deviceError);
        case Kind::EndsInLength:
            // Not a single byte before the first length means an empty file. One lone byte there,
            // or an end at a later text, gets the general sentence.
            if (f.text == 0 && f.available == 0) return QStringLiteral("ファイルが空です。");
            return QStringLiteral("ファイルが途中で終わっています（%1の長さがありません）。")
                .arg(textName(f.text));
        case Kind::EndsInText:
            return QStringLiteral(
                       "ファイルが途中で終わっています（%1は %2 バイトのはずですが、残りは %3 "
                       "バイトです）。")
                .arg(textName(f.text), number(f.length), number(f.available));
        case Kind::TextTooLong:
            return QStringLiteral("%1が %2 バイトあります。1つの文字列は %3 バイトまでです。")
                .arg(textName(f.text), number(f.length), number(kMaxTextBytes));
        case Kind::Unrepresentable: {
            // toUcs4 joins a surrogate pair into one code point, so a character outside the basic
            // plane shows its real number. Shorter codes are padded to four digits: 0xE9 becomes
            // U+00E9.
            const char32_t code = f.character.isEmpty() ? 0 : f.character.toUcs4().value(0);
            return QStringLiteral(
                       "%1の文字「%2」（U+%3）は、コードページ932（シフトJIS）で表せません。")
                .arg(textName(f.text), f.character,
                     QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        case Kind::TooManyEntries:
            return QStringLiteral("リストに %1 個の項目があります。保存できるのは %2 個までです。")
                .arg(number(f.length), number(PListRec::kSlots));
        case Kind::WriteFailed:
            return QStringLiteral("ファイルに書き込めません（%1）。")
                .arg(systemCause(f.deviceError));
        case Kind::CommitFailed:
            return QStringLiteral("ファイルを置き換えられません（%1）。")
                .arg(systemCause(f.deviceError));
    }
    return {};
}

QString describeTexts(const QList<int>& texts) {
    // A whole list of bad entries would make a box taller than the screen.
    constexpr qsizetype kNamed = 10;
    QStringList names;
    for (qsizetype i = 0; i < texts.size() && i < kNamed; ++i) names << textName(texts[i]);
    QString line = names.join(QStringLiteral("、"));
    // Twelve texts give ten names and then "ほか 2 か所"; exactly ten give no such tail.
    if (texts.size() > kNamed) {
        line += QStringLiteral("（ほか %1 か所）").arg(texts.size() - kNamed);
    }
    return line;
}

QStringList plistEntries(const PListRec& record) {
    QStringList entries;
    for (const QString& slot : record.Files) {
        if (slot.isEmpty()) break;
        entries.append(slot);
    }
    return entries;
}

std::optional<PListFault> fillPList(PListRec& record, const QStringList& entries,
                                    const QString& title, const QString& forName,
                                    const QString& fromName) {
    // Checked before anything is assigned, so a list that is too long leaves `record` as it was.
    if (entries.size() > PListRec::kSlots) {
        PListFault f = fault(PListFault::Kind::TooManyEntries);
        f.length = entries.size();
        return f;
    }
    // Runs over all the slots, not just the entries, so that a shorter list leaves nothing of a
    // longer one behind it.
    for (int i = 0; i < PListRec::kSlots; ++i) {
        record.Files[static_cast<std::size_t>(i)] = i < entries.size() ? entries[i] : QString();
    }
    record.TitleText = windowsBestFit(title);
    record.ForName = windowsBestFit(forName);
    record.FromName = windowsBestFit(fromName);
    return std::nullopt;
}

std::optional<PListFault> readPList(QIODevice& in, PListRec& record, QList<int>* damaged) {
    for (int text = 0; text < kPListTexts; ++text) {
        const std::optional<QByteArray> lengthBytes = readUpTo(in, 2);
        if (!lengthBytes) return deviceFault(PListFault::Kind::ReadFailed, in);
        // A clean end of data is a fault here as well, because a record must hold all its texts,
        // even the empty ones.
        if (lengthBytes->size() < 2) {
            PListFault f = fault(PListFault::Kind::EndsInLength, text);
            f.available = lengthBytes->size();
            return f;
        }
        // Low byte first: 0x34 0x12 is 0x1234, or 4660 bytes. Without the uchar casts a byte from
        // 0x80 up could turn negative where char is signed and spoil the sum. The largest length
        // is 65535.
        const qint64 length =
            static_cast<uchar>(lengthBytes->at(0)) | (static_cast<uchar>(lengthBytes->at(1)) << 8);
        const std::optional<QByteArray> bytes = readUpTo(in, length);
        if (!bytes) return deviceFault(PListFault::Kind::ReadFailed, in);
        if (bytes->size() < length) {
            PListFault f = fault(PListFault::Kind::EndsInText, text);
            f.length = length;
            f.available = bytes->size();
            return f;
        }
        Cp932Decoded decoded = decodeCodePage932(*bytes);
        if (decoded.converterMissing) return fault(PListFault::Kind::ConverterMissing, text);
        // Damaged bytes do not stop the reading; the text is noted when the caller asked for a
        // list, and its decoded form is still stored.
        if (decoded.invalidBytes && damaged) damaged->append(text);
        textAt(record, text) = std::move(decoded.text);
    }
    return std::nullopt;
}

std::optional<PListFault> encodePList(const PListRec& record, QByteArray& bytes) {
    // Cleared at the start and filled from `out` only after the last text, so no fault can leave
    // half a record in `bytes`.
    bytes.clear();
    QByteArray out;
    // Room for the length fields alone, 2006 bytes, which is the whole record when every text is
    // empty; longer texts make the array grow.
    out.reserve(qsizetype{2} * kPListTexts);
    for (int text = 0; text < kPListTexts; ++text) {
        const QString& value = textAt(record, text);
        const Cp932Encoded encoded = encodeCodePage932(value);
        if (encoded.converterMissing) return fault(PListFault::Kind::ConverterMissing, text);
        if (!encoded.ok()) {
            PListFault f = fault(PListFault::Kind::Unrepresentable, text);
            // badPosition counts UTF-16 code units, so it can index the string directly. Both
            // halves of a pair are taken, or the message would show half a character.
            const QStringView rest = QStringView(value).sliced(encoded.badPosition);
            const bool pair =
                rest.size() > 1 && rest[0].isHighSurrogate() && rest[1].isLowSurrogate();
            f.character = rest.first(pair ? 2 : 1).toString();
            return f;
        }
        // The limit applies to encoded bytes, not characters. It also guarantees that the
        // narrowing to quint16 below loses nothing.
        if (encoded.bytes.size() > kMaxTextBytes) {
            PListFault f = fault(PListFault::Kind::TextTooLong, text);
            f.length = encoded.bytes.size();
            return f;
        }
        const auto length = static_cast<quint16>(encoded.bytes.size());
        // Low byte first, as readPList expects: 300 bytes is 0x012C and goes out as 2C 01.
        out.append(static_cast<char>(length & 0xFF));
        out.append(static_cast<char>(length >> 8));
        out.append(encoded.bytes);
    }
    bytes = std::move(out);
    return std::nullopt;
}

std::optional<PListFault> writeAll(QIODevice& out, const QByteArray& bytes) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = out.write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as a failure too, since a device that keeps taking nothing would hold this
        // loop forever. `length` then tells how many bytes had been accepted.
        if (n <= 0) {
            PListFault f = deviceFault(PListFault::Kind::WriteFailed, out);
            f.length = done;
            return f;
        }
        done += n;
    }
    return std::nullopt;
}

std::optional<PListFault> writePList(QIODevice& out, const PListRec& record) {
    QByteArray bytes;
    if (auto f = encodePList(record, bytes)) return f;
    // Success means that the device accepted every byte; flushing it is left to the caller.
    return writeAll(out, bytes);
}

}  // namespace tw
