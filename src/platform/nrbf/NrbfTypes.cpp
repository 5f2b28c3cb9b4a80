/*
 * Tells the encoded byte size of a primitive type through one switch.
 */
#include "platform/nrbf/NrbfTypes.h"

namespace penmark::nrbf {

int PrimitiveSize(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    // Zero means no fixed size; Reader::readItems then counts at least one byte per item.
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
    case PrimitiveType::Null:
    case PrimitiveType::String:
        return 0;
    }
    // Reached only by a number that is no named enumerator.
    return 0;
}

} // namespace penmark::nrbf
