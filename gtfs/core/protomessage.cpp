// The wire format (varints, length-delimited fields and 32-bit floats) and protoc's text format
// of the same fields.
#include "gtfs/core/protomessage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace navello {
namespace {

// Seven bits a byte, lowest first, with the top bit set while more follow. 300 gives 0xAC (44 with
// the top bit) and then 0x02. Zero skips the loop and still writes its one byte.
void rawVarint(quint64 v, QByteArray& out) {
    while (v >= 0x80) {
        out += char((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += char(v);
}

// The field number sits above three bits of wire type: field 4 of type 2 is 4 * 8 + 2 = 34, one
// byte. Numbers from 16 up need two bytes.
void key(int number, int wireType, QByteArray& out) {
    rawVarint(quint64(number) << 3 | quint64(wireType), out);
}

}  // namespace

// The reference holds only until the next add, since growing the vector may move the fields. The
// setters fill it at once and do not keep it.
ProtoMessage::Field& ProtoMessage::add(int number, const char* name, Kind kind) {
    Field& f = fields_.emplace_back();
    f.number = number;
    f.name = name;
    f.kind = kind;
    return f;
}

// A value of zero is stored and written like another, not left out as a default, so a caller omits
// a field by not calling the setter.
ProtoMessage& ProtoMessage::varint(int number, const char* name, quint64 value) {
    add(number, name, Kind::Varint).integer = value;
    return *this;
}

ProtoMessage& ProtoMessage::enumeration(int number, const char* name, int value,
                                        const char* valueName) {
    Field& f = add(number, name, Kind::Enumeration);
    f.integer = quint64(qint64(value));  // a negative one in ten bytes, as an int32's
    // The wire form uses the number alone and the text form the name alone, so the caller must
    // pass a matching pair.
    f.bytes = valueName;
    return *this;
}

ProtoMessage& ProtoMessage::string(int number, const char* name, const QByteArray& value) {
    add(number, name, Kind::String).bytes = value;
    return *this;
}

ProtoMessage& ProtoMessage::real(int number, const char* name, float value) {
    add(number, name, Kind::Real).real = value;
    return *this;
}

ProtoMessage& ProtoMessage::message(int number, const char* name, const ProtoMessage& inner) {
    // Copies the inner fields as they stand now. An inner message must be complete before it is
    // added; what is put into it afterwards does not reach the outer one.
    add(number, name, Kind::Message).inner = inner.fields_;
    return *this;
}

QByteArray ProtoMessage::wire() const {
    QByteArray out;
    writeWire(fields_, out);
    return out;
}

QByteArray ProtoMessage::text() const {
    QByteArray out;
    writeText(fields_, 0, out);
    return out;
}

// Fields go out in the order they were added, without sorting, and a repeated field is simply the
// same number added again.
void ProtoMessage::writeWire(const std::vector<Field>& fields, QByteArray& out) {
    for (const Field& f : fields) {
        switch (f.kind) {
            case Kind::Varint:
            case Kind::Enumeration:
                key(f.number, 0, out);
                rawVarint(f.integer, out);
                break;
            case Kind::String:
                key(f.number, 2, out);
                rawVarint(quint64(f.bytes.size()), out);
                out += f.bytes;
                break;
            case Kind::Message: {
                // The length comes before the content and is known only once the content is
                // written, so each nested message is first built in a buffer of its own.
                QByteArray inner;
                writeWire(f.inner, inner);
                key(f.number, 2, out);
                rawVarint(quint64(inner.size()), out);
                out += inner;
                break;
            }
            case Kind::Real: {
                key(f.number, 5, out);
                quint32 bits = 0;
                // Takes the float's bit pattern, not its rounded value. The shifts then put the
                // low byte first whatever the machine's byte order: 1.0 is 0x3F800000 and goes out
                // as 00 00 80 3F.
                std::memcpy(&bits, &f.real, sizeof bits);
                for (int i = 0; i < 4; ++i) {
                    out += char((bits >> (8 * i)) & 0xff);
                }
                break;
            }
        }
    }
}

void ProtoMessage::writeText(const std::vector<Field>& fields, int depth, QByteArray& out) {
    // protoc lists the fields it knows by number; a repeated field keeps its order.
    std::vector<const Field*> byNumber;
    for (const Field& f : fields) {
        byNumber.push_back(&f);
    }
    // The sort has to be stable: all entities of a feed share number 2, and a plain sort could
    // shuffle them.
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const Field* a, const Field* b) { return a->number < b->number; });
    // Two spaces a level; the closing brace of a nested message uses its parent's indent.
    const QByteArray indent(2 * depth, ' ');
    for (const Field* f : byNumber) {
        out += indent + f->name;
        switch (f->kind) {
            case Kind::Varint:
                out += ": " + QByteArray::number(f->integer) + '\n';
                break;
            case Kind::Enumeration:
                out += ": " + f->bytes + '\n';
                break;
            case Kind::String:
                out += ": " + protoQuoted(f->bytes) + '\n';
                break;
            case Kind::Real:
                out += ": " + protoFloatText(f->real) + '\n';
                break;
            case Kind::Message:
                out += " {\n";
                writeText(f->inner, depth + 1, out);
                out += indent + "}\n";
                break;
        }
    }
}

QByteArray protoFloatText(float value) {
    // Handled before the loop because NaN never equals itself, so the read-back test could not
    // accept it.
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // Both ways without the computer's locale, which may write a decimal comma.
    char buffer[32];
    // Six digits are tried first and kept if they read back to the same float, so 0.1 stays "0.1".
    // 16777216 at six digits is 1.67772e+07, which reads back as 16777200, so nine digits are
    // used. Nine are enough for any 32-bit float.
    for (const int digits : {6, 9}) {
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::general, digits);
        float back = 0;
        const auto read = std::from_chars(buffer, written.ptr, back);
        if (digits == 9 || (read.ec == std::errc() && back == value)) {
            // to_chars writes no closing zero, so the length has to come from its end pointer.
            return QByteArray(buffer, written.ptr - buffer);
        }
    }
    return {};
}

QByteArray protoQuoted(const QByteArray& value) {
    QByteArray out = "\"";
    for (const char c : value) {
        // Plain char may be signed, which would make bytes from 0x80 up negative and spoil both
        // the range test and the shifts.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
            case '\'':
            case '\\':
                out += '\\';
                out += c;
                break;
            default:
                // Bytes outside printable ASCII become three octal digits, so UTF-8 text is
                // escaped byte by byte: 0xE3 gives \343. The fixed three digits keep a digit that
                // follows from being read as part of the escape.
                if (byte < 0x20 || byte >= 0x7f) {
                    out += '\\';
                    out += char('0' + (byte >> 6));
                    out += char('0' + ((byte >> 3) & 7));
                    out += char('0' + (byte & 7));
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

}  // namespace navello
