// One JSON object whose values are strings, numbers, true, false or null: a line of the
// operations journal, read strictly and quickly (a million lines must read in a moment).
#pragma once

#include <QByteArrayView>
#include <QLatin1String>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace navello {

struct FlatValue {
    enum class Type { Undefined, String, Number, Literal };  // Literal: true, false, null
    Type type = Type::Undefined;
    QString text;
    double number = 0;
    bool isUndefined() const { return type == Type::Undefined; }
    bool isString() const { return type == Type::String; }
    bool isDouble() const { return type == Type::Number; }
    const QString& toString() const { return text; }
    double toDouble() const { return number; }
};

class FlatObject {
public:
    // Reads the text as one object; what is wrong with it otherwise: not JSON
    // (with the byte where it stops), not UTF-8, not an object, a value that is
    // an object or an array, a name given twice.
    std::optional<QString> parse(QByteArrayView text);

    bool contains(QLatin1String name) const { return find(name) != nullptr; }
    // The value of the name; an undefined one when the object has none.
    const FlatValue& value(QLatin1String name) const;

private:
    const FlatValue* find(QLatin1String name) const;
    std::vector<std::pair<std::string, FlatValue>> fields_;
};

// Whether the bytes are UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool isUtf8(QByteArrayView bytes);

}  // namespace navello
