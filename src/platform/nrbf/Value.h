#pragma once

#include "platform/nrbf/NrbfTypes.h"

#include <QString>

namespace penmark::nrbf {

// One member value or array item as the stream holds it: null, a primitive
// value, or a reference to an object of the stream (class, string or array)
// by its object id. Strings and nested objects written in place are kept as
// objects of their own and referenced here, so a value is always small.
struct Value
{
    enum class Kind : quint8 { Null, Primitive, Reference };

    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null;
    qint32 reference = 0;   // Reference: the object id
    qint64 integer = 0;     // Boolean, Byte, Char (code point), integer types, TimeSpan, DateTime (raw 64 bits)
    double real = 0.0;      // Single, Double
    QString text;           // Decimal (the format writes it as text)

    static Value Null() { return {}; }
    static Value Ref(qint32 id);
    static Value Boolean(bool v);
    static Value Byte(quint8 v);
    static Value Int32(qint32 v);
    static Value Int64(qint64 v);
    static Value Double(double v);
    static Value Of(PrimitiveType type, qint64 integer);

    bool IsNull() const { return kind == Kind::Null; }
    bool IsReference() const { return kind == Kind::Reference; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }

    // Typed access; each raises FormatError when the value is of another kind
    // or primitive type, so data from outside is never misread.
    bool ToBool() const;
    qint32 ToInt32() const;
    qint64 ToInt64() const;
    double ToDouble() const;
};

} // namespace penmark::nrbf
