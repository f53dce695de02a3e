// Lossless Shift-JIS (Windows code page 932) conversion for every file the program reads.
#pragma once

#include <QByteArray>
#include <QString>

namespace navello {

// Decodes code page 932 bytes. Never fails: a byte that is not part of a valid
// character becomes the private-use code point U+F700 + byte, which
// encodeCp932 turns back into that byte, so no byte is ever lost.
QString decodeCp932(const QByteArray& bytes);

struct Cp932Encoding {
    QByteArray bytes;
    // Index in the source text of the first character with no code page 932
    // form, -1 when every character was encoded. Such a character is written
    // as '?' so the rest of the text still goes out.
    qsizetype firstUnencodable = -1;
    bool ok() const { return firstUnencodable < 0; }
};

// Encodes text as code page 932. Characters with several codes (NEC and IBM
// extension rows) take the form Windows itself writes. U+F780..U+F7FF go back
// to their bytes; U+F700..U+F77F never come from decoding (bytes below 0x80
// are always characters) and have no code: written as their bytes they would
// be commas and line breaks.
Cp932Encoding encodeCp932(const QString& text);

// Length of the text in code page 932 bytes: full-width 2, half-width 1.
qsizetype cp932Length(const QString& text);

}  // namespace navello
