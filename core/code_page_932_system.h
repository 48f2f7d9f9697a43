#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

// The system's own conversion behind core/code_page_932.cpp, one file a system:
// core/code_page_932_system.cpp (Qt's converter, through ICU) and
// core/win/code_page_932_system.cpp (Windows' own code page 932).
namespace tw::native {

// Whether this system can convert code page 932 at all.
bool codePage932ConverterAvailable();
// Why it cannot, for the user (Japanese).
QString codePage932ConverterMissingText();

// Decodes one character of the code page at a time: a single byte, or a lead byte and its
// trail byte. Made once for many characters, which it decodes faster than one by one.
class CodePage932CharacterDecoder {
public:
    CodePage932CharacterDecoder();
    ~CodePage932CharacterDecoder();
    CodePage932CharacterDecoder(const CodePage932CharacterDecoder&) = delete;
    CodePage932CharacterDecoder& operator=(const CodePage932CharacterDecoder&) = delete;

    // What the character decodes to, or nothing when the code page has no such character.
    std::optional<QString> decode(QByteArrayView character);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The whole text in the code page, or nothing when it holds a character the code page lacks.
std::optional<QByteArray> encodeCodePage932(QStringView text);

}  // namespace tw::native
