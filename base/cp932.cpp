// Table-driven code page 932 codec with private-use escapes for stray bytes.
#include "base/cp932.h"

#include <array>
#include <cstdint>
#include <memory>

namespace navello {
namespace {

constexpr char16_t kEscapeBase = 0xF700;  // U+F700..U+F7FF carry undecodable bytes

const std::uint16_t kDoubleByte[60][256] = {
#include "base/cp932table.inc"
};

int leadRow(unsigned char lead) {
    if (lead >= 0x81 && lead <= 0x9F) {
        return lead - 0x81;
    }
    if (lead >= 0xE0 && lead <= 0xFC) {
        return lead - 0xE0 + 0x1F;
    }
    return -1;
}

unsigned char rowLead(int row) {
    return static_cast<unsigned char>(row < 0x1F ? 0x81 + row : 0xE0 + row - 0x1F);
}

// Windows writes the first code of a character, except that the NEC-selected
// IBM rows (lead bytes 0xED, 0xEE) give way to any other code.
bool preferred(std::uint16_t candidate, std::uint16_t current) {
    if (current == 0) {
        return true;
    }
    auto necSelected = [](std::uint16_t code) {
        const int lead = code >> 8;
        return lead == 0xED || lead == 0xEE;
    };
    if (necSelected(candidate) != necSelected(current)) {
        return !necSelected(candidate);
    }
    return candidate < current;
}

using EncodeTable = std::array<std::uint16_t, 0x10000>;

const EncodeTable& encodeTable() {
    static const std::unique_ptr<EncodeTable> table = [] {
        auto t = std::make_unique<EncodeTable>();
        t->fill(0);
        for (int row = 0; row < 60; ++row) {
            for (int trail = 0; trail < 256; ++trail) {
                const std::uint16_t unicode = kDoubleByte[row][trail];
                if (unicode == 0) {
                    continue;
                }
                const auto code = static_cast<std::uint16_t>(rowLead(row) << 8 | trail);
                if (preferred(code, (*t)[unicode])) {
                    (*t)[unicode] = code;
                }
            }
        }
        return t;
    }();
    return *table;
}

bool isSingleByteCharacter(unsigned char b) {
    return b < 0x80 || (b >= 0xA1 && b <= 0xDF);
}

char16_t singleByteUnicode(unsigned char b) {
    return b < 0x80 ? char16_t(b) : char16_t(0xFF61 + (b - 0xA1));
}

}  // namespace

QString decodeCp932(const QByteArray& bytes) {
    // Never more characters than bytes: written straight into a presized buffer.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t* const first = o;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const EncodeTable& canonical = encodeTable();
    bool afterStrayLead = false;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = data[i];
        if (b < 0x80) {
            // Most of a route file is ASCII: widen the whole run in one tight loop.
            qsizetype end = i + 1;
            while (end < n && data[end] < 0x80) {
                ++end;
            }
            for (qsizetype k = i; k < end; ++k) {
                *o++ = char16_t(data[k]);
            }
            i = end - 1;
            afterStrayLead = false;
            continue;
        }
        if (isSingleByteCharacter(b)) {
            *o++ = singleByteUnicode(b);
            afterStrayLead = false;
            continue;
        }
        const int row = leadRow(b);
        if (row >= 0 && i + 1 < n) {
            const std::uint16_t unicode = kDoubleByte[row][data[i + 1]];
            const auto code = static_cast<std::uint16_t>(b << 8 | data[i + 1]);
            // Written back, a duplicate code takes its canonical form, whose
            // first byte could pair with a stray lead byte before it and read
            // as another character: such a code stays stray bytes too.
            if (unicode != 0 && !(afterStrayLead && canonical[unicode] != code)) {
                *o++ = char16_t(unicode);
                ++i;
                afterStrayLead = false;
                continue;
            }
        }
        // Not a character: keep the byte itself; the next byte starts afresh.
        *o++ = char16_t(kEscapeBase + b);
        afterStrayLead = row >= 0;
    }
    out.truncate(o - first);
    return out;
}

Cp932Encoding encodeCp932(const QString& text) {
    Cp932Encoding result;
    result.bytes.reserve(text.size() * 2);
    const EncodeTable& table = encodeTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            result.bytes.append(char(c));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            result.bytes.append(char(0xA1 + (c - 0xFF61)));
        } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            result.bytes.append(char(c - kEscapeBase));
        } else if (const std::uint16_t code = table[c]; code != 0) {
            result.bytes.append(char(code >> 8));
            result.bytes.append(char(code & 0xFF));
        } else {
            if (result.firstUnencodable < 0) {
                result.firstUnencodable = i;
            }
            result.bytes.append('?');
            // A surrogate pair is one character.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate()) {
                ++i;
            }
        }
    }
    return result;
}

qsizetype cp932Length(const QString& text) {
    return encodeCp932(text).bytes.size();
}

}  // namespace navello
