/*
 * Builds tagged values and reads them back with a strict type check. The integer factories go
 * through Of, which sets kind and type together, and the accessors go through expect before
 * touching a field.
 */
#include "platform/nrbf/Value.h"

#include "platform/nrbf/FormatError.h"

namespace penmark::nrbf {

namespace {
// Kind and type must both match exactly; nothing is converted, so an Int32 value is refused by
// ToInt64.
void expect(const Value& value, PrimitiveType type, const char* what)
{
    if (value.kind != Value::Kind::Primitive || value.type != type)
        throw FormatError(QStringLiteral("Expected a value of type %1.").arg(QLatin1String(what)));
}
} // namespace

Value Value::Ref(qint32 id)
{
    Value v;
    v.kind = Kind::Reference;
    v.reference = id;
    return v;
}

// The range is not checked against the type; the caller must pass an integer that fits.
Value Value::Of(PrimitiveType type, qint64 integer)
{
    Value v;
    v.kind = Kind::Primitive;
    v.type = type;
    v.integer = integer;
    return v;
}

Value Value::Boolean(bool v) { return Of(PrimitiveType::Boolean, v ? 1 : 0); }
Value Value::Byte(quint8 v) { return Of(PrimitiveType::Byte, v); }
Value Value::Int32(qint32 v) { return Of(PrimitiveType::Int32, v); }
Value Value::Int64(qint64 v) { return Of(PrimitiveType::Int64, v); }

Value Value::Double(double v)
{
    // Of sets the tags with integer 0; the number itself lives in real.
    Value value = Of(PrimitiveType::Double, 0);
    value.real = v;
    return value;
}

bool Value::ToBool() const
{
    expect(*this, PrimitiveType::Boolean, "Boolean");
    return integer != 0;
}

qint32 Value::ToInt32() const
{
    expect(*this, PrimitiveType::Int32, "Int32");
    return static_cast<qint32>(integer);
}

qint64 Value::ToInt64() const
{
    expect(*this, PrimitiveType::Int64, "Int64");
    return integer;
}

double Value::ToDouble() const
{
    expect(*this, PrimitiveType::Double, "Double");
    return real;
}

} // namespace penmark::nrbf
