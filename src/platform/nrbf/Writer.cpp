/*
 * Encodes records by appending their bytes to m_data, the counterpart of Reader. The methods here
 * keep no account of ids or open counts, so the caller is responsible for the order: header first,
 * a library before the classes that name it, member values or items right after their class or
 * array header, and the end marker last. Integers pass through little() and texts through
 * LengthPrefixedString, while additionalInfo serves both class members and array items.
 */
#include "platform/nrbf/Writer.h"

#include "platform/nrbf/FormatError.h"

#include <QtEndian>

#include <bit>
#include <limits>
#include <utility>

namespace penmark::nrbf {

// Appends sizeof(T) bytes, lowest first, whatever the byte order of the machine: the qint32 300
// becomes 2C 01 00 00.
template<typename T>
void Writer::little(T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    m_data.append(bytes, sizeof(T));
}

void Writer::recordType(RecordType type)
{
    m_data.append(static_cast<char>(type));
}

// Reader accepts only version 1.0, and rootId must be the id of an object written later in the
// stream.
void Writer::SerializationHeader(qint32 rootId, qint32 headerId, qint32 majorVersion, qint32 minorVersion)
{
    recordType(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(headerId);
    Int32(majorVersion);
    Int32(minorVersion);
}

void Writer::MessageEnd()
{
    recordType(RecordType::MessageEnd);
}

void Writer::BinaryLibrary(qint32 libraryId, const QString& libraryName)
{
    recordType(RecordType::BinaryLibrary);
    Int32(libraryId);
    LengthPrefixedString(libraryName);
}

// The part that both class records share, up to the member names; the object id also becomes the
// id of this layout for ClassWithId.
void Writer::classInfo(qint32 objectId, const QString& className, const std::vector<MemberInfo>& members)
{
    Int32(objectId);
    LengthPrefixedString(className);
    Int32(static_cast<qint32>(members.size()));
    for (const MemberInfo& member : members)
        LengthPrefixedString(member.name);
}

// Two loops, because the type codes of the members come before their additional information;
// readClass reads them in the same two passes.
void Writer::memberTypeInfo(const std::vector<MemberInfo>& members)
{
    for (const MemberInfo& member : members)
        m_data.append(static_cast<char>(member.type.binaryType));
    for (const MemberInfo& member : members)
        additionalInfo(member.type);
}

void Writer::additionalInfo(const MemberType& type)
{
    switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        if (type.primitiveType == PrimitiveType::Null || type.primitiveType == PrimitiveType::String)
            throw FormatError(QStringLiteral("A primitive member type cannot be Null or String."));
        m_data.append(static_cast<char>(type.primitiveType));
        break;
    case BinaryType::SystemClass:
        LengthPrefixedString(type.className);
        break;
    case BinaryType::Class:
        LengthPrefixedString(type.className);
        Int32(type.libraryId);
        break;
    case BinaryType::String:
    case BinaryType::Object:
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
        break;
    }
}

// The library id comes last, and Reader looks it up at once, so BinaryLibrary must have been
// written for it. The caller then writes one value per member in the same order: bare through
// Primitive for members typed Primitive, as records for the others.
void Writer::ClassWithMembersAndTypes(qint32 objectId, const QString& className,
                                      const std::vector<MemberInfo>& members, qint32 libraryId)
{
    recordType(RecordType::ClassWithMembersAndTypes);
    classInfo(objectId, className, members);
    memberTypeInfo(members);
    Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(qint32 objectId, const QString& className,
                                            const std::vector<MemberInfo>& members)
{
    recordType(RecordType::SystemClassWithMembersAndTypes);
    classInfo(objectId, className, members);
    memberTypeInfo(members);
}

// metadataId is the object id of an earlier class record with a full layout. The values that
// follow must match the members of that layout in order and type.
void Writer::ClassWithId(qint32 objectId, qint32 metadataId)
{
    recordType(RecordType::ClassWithId);
    Int32(objectId);
    Int32(metadataId);
}

void Writer::BinaryObjectString(qint32 objectId, const QString& value)
{
    recordType(RecordType::BinaryObjectString);
    Int32(objectId);
    LengthPrefixedString(value);
}

void Writer::MemberReference(qint32 idRef)
{
    recordType(RecordType::MemberReference);
    Int32(idRef);
}

// Carries its own type code, for places whose declared type does not tell the primitive type, such
// as an item of an object array.
void Writer::MemberPrimitiveTyped(const Value& value)
{
    if (!value.IsPrimitive())
        throw FormatError(QStringLiteral("MemberPrimitiveTyped needs a primitive value."));
    recordType(RecordType::MemberPrimitiveTyped);
    m_data.append(static_cast<char>(value.type));
    Primitive(value);
}

void Writer::ObjectNull()
{
    recordType(RecordType::ObjectNull);
}

// Picks the shortest record for the count: one byte for a single null, two bytes for 2 to 255,
// five bytes from 256 on.
void Writer::ObjectNullMultiple(qint32 count)
{
    if (count < 0)
        throw FormatError(QStringLiteral("A null count cannot be negative."));
    // An empty run is left out altogether, since Reader refuses one with a count of 0.
    if (count == 0)
        return;
    if (count == 1) {
        ObjectNull();
    } else if (count < 256) {
        recordType(RecordType::ObjectNullMultiple256);
        m_data.append(static_cast<char>(count));
    } else {
        recordType(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

// Writes only the header; the caller adds the items, as many as the product of the lengths.
void Writer::BinaryArray(qint32 objectId, BinaryArrayType arrayType, const std::vector<qint32>& lengths,
                         const MemberType& itemType, const std::vector<qint32>& lowerBounds)
{
    const bool withBounds = arrayType == BinaryArrayType::SingleOffset
        || arrayType == BinaryArrayType::JaggedOffset || arrayType == BinaryArrayType::RectangularOffset;
    // Refuses bounds with a plain array type, an offset type without bounds, and a number of
    // bounds that differs from the rank. Reader takes the presence of bounds from the array type
    // alone, so a mismatch would shift every field behind it.
    if (withBounds != !lowerBounds.empty() || (withBounds && lowerBounds.size() != lengths.size()))
        throw FormatError(QStringLiteral("Lower bounds must be given for the offset array types only, one per rank."));
    for (qint32 length : lengths) {
        if (length < 0)
            throw FormatError(QStringLiteral("An array length cannot be negative."));
    }
    recordType(RecordType::BinaryArray);
    Int32(objectId);
    m_data.append(static_cast<char>(arrayType));
    Int32(static_cast<qint32>(lengths.size()));
    for (qint32 length : lengths)
        Int32(length);
    for (qint32 bound : lowerBounds)
        Int32(bound);
    m_data.append(static_cast<char>(itemType.binaryType));
    additionalInfo(itemType);
}

// Writes the header alone; length bare values of itemType must follow. The checks come before the
// first append, so a refused call leaves m_data unchanged.
void Writer::ArraySinglePrimitive(qint32 objectId, qint32 length, PrimitiveType itemType)
{
    if (length < 0)
        throw FormatError(QStringLiteral("An array length cannot be negative."));
    if (itemType == PrimitiveType::Null || itemType == PrimitiveType::String)
        throw FormatError(QStringLiteral("A primitive array cannot hold Null or String items."));
    recordType(RecordType::ArraySinglePrimitive);
    Int32(objectId);
    Int32(length);
    m_data.append(static_cast<char>(itemType));
}

void Writer::ArraySinglePrimitive(qint32 objectId, const QByteArray& bytes)
{
    // Checked before the cast below, which would otherwise cut a larger size down to 32 bits.
    if (bytes.size() > std::numeric_limits<qint32>::max())
        throw FormatError(QStringLiteral("A byte array is too long for the format."));
    ArraySinglePrimitive(objectId, static_cast<qint32>(bytes.size()), PrimitiveType::Byte);
    m_data.append(bytes);
}

// The items follow as records; a run of nulls counts with its full length towards the array
// length.
void Writer::ArraySingleObject(qint32 objectId, qint32 length)
{
    if (length < 0)
        throw FormatError(QStringLiteral("An array length cannot be negative."));
    recordType(RecordType::ArraySingleObject);
    Int32(objectId);
    Int32(length);
}

void Writer::ArraySingleString(qint32 objectId, qint32 length)
{
    if (length < 0)
        throw FormatError(QStringLiteral("An array length cannot be negative."));
    recordType(RecordType::ArraySingleString);
    Int32(objectId);
    Int32(length);
}

// Both literals are single chars, so a false value really appends one zero byte.
void Writer::Boolean(bool value) { m_data.append(value ? '\x01' : '\x00'); }
void Writer::Byte(quint8 value) { m_data.append(static_cast<char>(value)); }
void Writer::SByte(qint8 value) { m_data.append(static_cast<char>(value)); }
void Writer::Int16(qint16 value) { little(value); }
void Writer::UInt16(quint16 value) { little(value); }
void Writer::Int32(qint32 value) { little(value); }
void Writer::UInt32(quint32 value) { little(value); }
void Writer::Int64(qint64 value) { little(value); }
void Writer::UInt64(quint64 value) { little(value); }
// The bit pattern is written as an integer, so the exact value survives, including the sign of
// zero.
void Writer::Single(float value) { little(std::bit_cast<quint32>(value)); }
void Writer::Double(double value) { little(std::bit_cast<quint64>(value)); }

void Writer::Char(char32_t value)
{
    // Surrogates stand for half a character in UTF-16 and have no valid UTF-8 form, so Reader
    // could not read them back.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        throw FormatError(QStringLiteral("A Char value must be a Unicode scalar value."));
    // Takes one to four bytes: U+00E9 becomes C3 A9.
    m_data.append(QString::fromUcs4(&value, 1).toUtf8());
}

// Writes the bare value without a type code, narrowing the 64-bit integer to the width of its
// type. A number outside that range loses its upper bits: 300 as Byte is written as 44.
void Writer::Primitive(const Value& value)
{
    if (!value.IsPrimitive())
        throw FormatError(QStringLiteral("Expected a primitive value."));
    switch (value.type) {
    case PrimitiveType::Boolean: Boolean(value.integer != 0); break;
    case PrimitiveType::Byte: Byte(static_cast<quint8>(value.integer)); break;
    case PrimitiveType::SByte: SByte(static_cast<qint8>(value.integer)); break;
    case PrimitiveType::Int16: Int16(static_cast<qint16>(value.integer)); break;
    case PrimitiveType::UInt16: UInt16(static_cast<quint16>(value.integer)); break;
    case PrimitiveType::Int32: Int32(static_cast<qint32>(value.integer)); break;
    case PrimitiveType::UInt32: UInt32(static_cast<quint32>(value.integer)); break;
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: Int64(value.integer); break;
    // Undoes the signed storage of Value: an integer of -1 is written as eight FF bytes.
    case PrimitiveType::UInt64: UInt64(static_cast<quint64>(value.integer)); break;
    case PrimitiveType::Single: Single(static_cast<float>(value.real)); break;
    case PrimitiveType::Double: Double(value.real); break;
    case PrimitiveType::Char: Char(static_cast<char32_t>(value.integer)); break;
    case PrimitiveType::Decimal:
    case PrimitiveType::String: LengthPrefixedString(value.text); break;
    case PrimitiveType::Null: break;
    }
}

// The length counts UTF-8 bytes, not characters. For 300 the low group is 44, written as AC with
// the high bit set, and the rest is 2, written as 02.
void Writer::LengthPrefixedString(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    if (utf8.size() > std::numeric_limits<qint32>::max())
        throw FormatError(QStringLiteral("A text is too long for the format."));
    // The length in 7-bit groups, lowest first; the high bit marks that
    // another group follows (at most five bytes for a 31-bit length).
    auto length = static_cast<quint32>(utf8.size());
    // The body runs at least once, so an empty text still gets its length byte of 0.
    do {
        quint8 group = length & 0x7F;
        length >>= 7;
        if (length)
            group |= 0x80;
        m_data.append(static_cast<char>(group));
    } while (length);
    m_data.append(utf8);
}

} // namespace penmark::nrbf
