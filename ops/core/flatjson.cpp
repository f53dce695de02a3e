/*
 * Reads one line of JSON into a flat list of named values, in a single pass over the bytes.
 * FlatObject::parse drives a Reader whose cursor only moves forward, so on an error the cursor
 * tells how far the text was good. Strings are decoded into buffers reused from field to field,
 * checked as UTF-8, and turned into QString only for a value or a message. Lookups then scan the
 * fields in the order they were given, which suits objects of a few names.
 */
#include "ops/core/flatjson.h"

#include <charconv>

namespace navello {

namespace {

// What value() refers to when the object lacks a name. It lives as long as the program, so the
// reference stays good after the FlatObject is gone or parses again.
const FlatValue kUndefined;

// Holds a view, not a copy: the text must outlive the reader. The token methods skip blanks first,
// except string(), which starts right after the opening quote, where blanks belong to the text.
class Reader {
public:
    explicit Reader(QByteArrayView text) : s_(text) {}

    void blanks() {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\r' || s_[at_] == '\n')) {
            ++at_;
        }
    }
    // Blanks are passed even when c is not there, so an error raised after a failed take points at
    // the offending byte and not at the space before it.
    bool take(char c) {
        blanks();
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool atEnd() {
        blanks();
        return at_ == s_.size();
    }
    // A zero byte stands for the end of the text. A real zero byte in the text gives the same
    // answer, which does no harm: it begins no token, so parse refuses both.
    char peek() {
        blanks();
        return at_ < s_.size() ? s_[at_] : '\0';
    }
    qsizetype at() const { return at_; }

    // A string after its opening quote, as UTF-8 in out.
    std::optional<QString> string(std::string& out) {
        out.clear();
        const qsizetype start = at_;
        // True while no escape was met. The string's own bytes are then exactly what out holds,
        // and they can be checked in place.
        bool plain = true;
        while (at_ < s_.size() && s_[at_] != '"') {
            const unsigned char c = uchar(s_[at_]);
            if (c < 0x20) {
                return QStringLiteral("a control character in a string");
            }
            if (c != '\\') {
                // The run of plain bytes at once.
                const qsizetype from = at_;
                // The run stops at a quote, a backslash or a control character, and the outer loop
                // decides which of them it was.
                while (at_ < s_.size() && s_[at_] != '"' && s_[at_] != '\\' &&
                       uchar(s_[at_]) >= 0x20) {
                    ++at_;
                }
                out.append(s_.data() + from, size_t(at_ - from));
                continue;
            }
            plain = false;
            // A backslash as the last byte leaves the cursor at the end, so the check after the
            // loop reports a string without its end.
            if (++at_ >= s_.size()) {
                break;
            }
            const char e = s_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto unit = hex4();
                    if (!unit) {
                        return QStringLiteral("a \\u escape without four hex digits");
                    }
                    char32_t code = *unit;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        // The comma steps over the second backslash and u before hex4 reads the
                        // digits after them.
                        const auto low =
                            at_ + 1 < s_.size() && s_[at_] == '\\' && s_[at_ + 1] == 'u'
                                ? (at_ += 2, hex4())
                                : std::nullopt;
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                            return QStringLiteral("half of a surrogate pair");
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        return QStringLiteral("half of a surrogate pair");
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    return QStringLiteral("an unknown escape \\%1").arg(QLatin1Char(e));
            }
        }
        if (at_ >= s_.size()) {
            return QStringLiteral("a string without its end");
        }
        ++at_;  // the closing quote
        // The cursor is already past the closing quote, so the slice ends one byte earlier.
        if (plain && !isUtf8(s_.sliced(start, at_ - 1 - start))) {
            return QStringLiteral("not UTF-8");
        }
        // The escapes yield well-formed UTF-8 by themselves, but the raw bytes between them are
        // still unchecked, so the decoded text is checked whole.
        if (!plain && !isUtf8(QByteArrayView(out.data(), qsizetype(out.size())))) {
            return QStringLiteral("not UTF-8");
        }
        return std::nullopt;
    }

    // A JSON number, by its grammar.
    std::optional<double> number() {
        // Walks the grammar first and converts afterwards, because from_chars alone would stop
        // quietly at the first byte it can't use.
        blanks();
        const qsizetype start = at_;
        const auto digits = [&] {
            const qsizetype from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') {
                ++at_;
            }
            return at_ - from;
        };
        if (at_ < s_.size() && s_[at_] == '-') {
            ++at_;
        }
        const qsizetype first = at_;
        const qsizetype whole = digits();
        // At least one digit, and no leading zero before others: 0, -0 and 0.5 pass, while 01 and
        // a lone minus do not.
        if (whole == 0 || (whole > 1 && s_[first] == '0')) {
            return std::nullopt;
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (digits() == 0) {
                return std::nullopt;
            }
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-')) {
                ++at_;
            }
            if (digits() == 0) {
                return std::nullopt;
            }
        }
        double value = 0;
        // from_chars takes no notice of the locale, so the point is the decimal sign wherever the
        // program runs.
        const auto [end, error] = std::from_chars(s_.data() + start, s_.data() + at_, value);
        if (error != std::errc() && error != std::errc::result_out_of_range) {
            return std::nullopt;
        }
        return value;
    }

    // Which of the three words it was isn't kept. What follows the word isn't looked at either:
    // for truex the x is left over, and parse then finds neither a comma nor the closing brace.
    bool literal() {
        blanks();
        for (const QByteArrayView word :
             {QByteArrayView("true"), QByteArrayView("false"), QByteArrayView("null")}) {
            if (s_.sliced(at_).startsWith(word)) {
                at_ += word.size();
                return true;
            }
        }
        return false;
    }

private:
    // Takes exactly four digits, in either case, and leaves the cursor after them. A bad digit has
    // been passed already when nothing is returned.
    std::optional<char32_t> hex4() {
        if (at_ + 4 > s_.size()) {
            return std::nullopt;
        }
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[at_++];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) {
                return std::nullopt;
            }
            v = v * 16 + char32_t(d);
        }
        return v;
    }

    // Splits the code point into groups of six bits from the right, under a lead byte that tells
    // the length. U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9. Surrogates must be
    // sorted out before the call.
    static void appendUtf8(std::string& out, char32_t c) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    QByteArrayView s_;
    qsizetype at_ = 0;
};

}  // namespace

bool isUtf8(QByteArrayView b) {
    for (qsizetype i = 0; i < b.size();) {
        const uchar c = uchar(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // least is the smallest code point that needs this many bytes. C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong.
        char32_t code = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, code = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, code = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // i + more is the index of the sequence's last byte, so a sequence cut off by the end is
        // refused before its bytes are read.
        if (i + more >= b.size()) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const uchar n = uchar(b[i + k]);
            if ((n & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (n & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += 1 + more;
    }
    return true;
}

// On an error the fields read so far stay in the object, so the caller must look at the result
// before it uses them. Clearing the vector keeps its room for the next line.
std::optional<QString> FlatObject::parse(QByteArrayView text) {
    fields_.clear();
    Reader r(text);
    // The cursor counts from 0 and the message from 1.
    const auto stop = [&r](const QString& why) {
        return QStringLiteral("not JSON: %1 at byte %2").arg(why).arg(r.at() + 1);
    };
    if (r.atEnd()) {
        return stop(QStringLiteral("nothing"));
    }
    if (!r.take('{')) {
        return r.peek() == '[' ? QStringLiteral("not a JSON object")
                               : stop(QStringLiteral("no object"));
    }
    std::string name, value;
    if (!r.take('}')) {
        // After a comma the loop wants another name, so a comma before the closing brace is
        // refused with "no name".
        do {
            if (!r.take('"')) {
                return stop(QStringLiteral("no name"));
            }
            if (auto why = r.string(name)) {
                // Bad UTF-8 is reported without a byte, since it is found only once the whole
                // string has been passed.
                return *why == QLatin1String("not UTF-8") ? *why : stop(*why);
            }
            if (!r.take(':')) {
                return stop(QStringLiteral("no colon"));
            }
            FlatValue v;
            const char next = r.peek();
            if (next == '"') {
                r.take('"');
                if (auto why = r.string(value)) {
                    return *why == QLatin1String("not UTF-8") ? *why : stop(*why);
                }
                v.type = FlatValue::Type::String;
                v.text = QString::fromUtf8(value.data(), qsizetype(value.size()));
            } else if (next == '{' || next == '[') {
                return QStringLiteral("the value of \"%1\" is not a string or a number")
                    .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
            } else if (const auto n = next == '-' || (next >= '0' && next <= '9') ? r.number()
                                                                                  : std::nullopt) {
                v.type = FlatValue::Type::Number;
                v.number = *n;
            } else if (r.literal()) {
                v.type = FlatValue::Type::Literal;
            } else {
                return stop(QStringLiteral("no value"));
            }
            for (const auto& field : fields_) {
                if (field.first == name) {
                    return QStringLiteral("\"%1\" is given twice")
                        .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
                }
            }
            fields_.emplace_back(name, std::move(v));
        } while (r.take(','));
        if (!r.take('}')) {
            return stop(QStringLiteral("no end of the object"));
        }
    }
    if (!r.atEnd()) {
        return stop(QStringLiteral("more after the object"));
    }
    return std::nullopt;
}

// The pointer is good until the next parse, which clears the fields.
const FlatValue* FlatObject::find(QLatin1String name) const {
    for (const auto& field : fields_) {
        if (qsizetype(field.first.size()) == name.size() &&
            field.first.compare(0, field.first.size(), name.data(), size_t(name.size())) == 0) {
            return &field.second;
        }
    }
    return nullptr;
}

const FlatValue& FlatObject::value(QLatin1String name) const {
    const FlatValue* v = find(name);
    return v ? *v : kUndefined;
}

}  // namespace navello
