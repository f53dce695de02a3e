// A protocol buffers message described once, field by field, and written both ways: the wire
// format and the text format protoc prints when it decodes it.
#pragma once

#include <QByteArray>

#include <vector>

namespace navello {

// The fields in the order they are added, each with its number, its name in the .proto file and
// its value. The wire format keeps that order; the text form lists them by field number, as
// protoc does.
class ProtoMessage {
public:
    ProtoMessage& varint(int number, const char* name, quint64 value);
    // An enum's number on the wire, its value's name in the text.
    ProtoMessage& enumeration(int number, const char* name, int value, const char* valueName);
    ProtoMessage& string(int number, const char* name, const QByteArray& value);
    ProtoMessage& real(int number, const char* name, float value);
    ProtoMessage& message(int number, const char* name, const ProtoMessage& inner);

    QByteArray wire() const;
    QByteArray text() const;

private:
    enum class Kind { Varint, Enumeration, String, Real, Message };
    struct Field {
        int number = 0;
        const char* name = "";
        Kind kind = Kind::Varint;
        quint64 integer = 0;  // a varint's or an enum's value
        float real = 0;
        QByteArray bytes;          // a string, or an enum value's name
        std::vector<Field> inner;  // an inner message's fields
    };
    Field& add(int number, const char* name, Kind kind);
    static void writeWire(const std::vector<Field>& fields, QByteArray& out);
    static void writeText(const std::vector<Field>& fields, int depth, QByteArray& out);

    std::vector<Field> fields_;
};

// A float as protoc's text format prints it: the shortest of 6 or 9 significant digits that
// reads back to the same float.
QByteArray protoFloatText(float value);

// A string between quotes as protoc's text format prints it: quotes, backslashes and the usual
// control characters escaped by letter, every other byte outside printable ASCII (UTF-8's
// included) as three octal digits.
QByteArray protoQuoted(const QByteArray& value);

}  // namespace navello
