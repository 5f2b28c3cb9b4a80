/*
 * Decodes a serialized byte stream into a Document by recursive descent. Read sets up a private
 * Reader, and readStream checks the header and then takes records until the end marker. readRecord
 * dispatches on the type byte and calls readClass or readArray, which call it again for nested
 * values. Finished objects go into the document's id table, while the caller gets back only a
 * reference value. The methods share one cursor, m_pos, so each must consume exactly its own
 * bytes. Libraries and class metadata are collected on the way and must come before the records
 * that name them.
 */
#include "platform/nrbf/Reader.h"

#include "platform/nrbf/FormatError.h"

#include <QStringDecoder>
#include <QtEndian>

#include <bit>

namespace penmark::nrbf {

namespace {
// Accepts 0 to 17, 21 and 22, so the later cast to RecordType yields a named enumerator.
bool isKnownRecord(quint8 code)
{
    return code <= static_cast<quint8>(RecordType::ArraySingleString)
        || code == static_cast<quint8>(RecordType::MethodCall)
        || code == static_cast<quint8>(RecordType::MethodReturn);
}

// Code 4 is a gap in PrimitiveType and is refused along with 0 and anything above 18.
bool isKnownPrimitive(quint8 code)
{
    return code >= 1 && code <= 18 && code != 4;
}

QString decodeUtf8(const char* bytes, qsizetype size, bool* ok)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() means something only
    // after this line.
    QString text = decoder(QByteArrayView(bytes, size));
    *ok = !decoder.hasError();
    return text;
}
} // namespace

// An offset equal to the data size passes the first check and then fails in readStream, where the
// header byte is missing.
Document Reader::Read(const QByteArray& data, qsizetype offset, qsizetype* end, const ReadLimits& limits)
{
    if (offset < 0 || offset > data.size())
        throw FormatError(QStringLiteral("The stream offset lies outside the data."));
    Reader reader(data, offset, limits);
    reader.readStream();
    if (end)
        *end = reader.m_pos;
    else if (reader.m_pos != data.size())
        reader.fail(QStringLiteral("unexpected data behind the end of the stream"));
    // m_document is a member of the local reader, not a local itself, so it would be copied
    // without the explicit move.
    return std::move(reader.m_document);
}

// The item budget is maxItems plus the bytes left from the offset: with the default limit and 1000
// bytes left it is 1048576 + 1000 = 1049576. The reader refers to the caller's data without
// copying it, so that array must outlive the reader.
Reader::Reader(const QByteArray& data, qsizetype offset, const ReadLimits& limits)
    : m_data(data)
    , m_pos(offset)
    , m_limits(limits)
    , m_itemBudget(limits.maxItems + (data.size() - offset))
{
}

// The reported position is the cursor at the time of the failure, which is often just behind the
// field that was refused.
void Reader::fail(const QString& what) const
{
    throw FormatError(QStringLiteral("Malformed binary object stream at byte %1: %2.").arg(m_pos).arg(what));
}

void Reader::need(qsizetype bytes) const
{
    // Comparing with the remaining size avoids the sum m_pos + bytes, which a huge count could
    // overflow. A negative count is refused too, as it would move the cursor backwards.
    if (bytes < 0 || m_data.size() - m_pos < bytes)
        fail(QStringLiteral("the data ends too early"));
}

quint8 Reader::byte()
{
    need(1);
    return static_cast<quint8>(m_data.at(m_pos++));
}

qint32 Reader::int32()
{
    need(4);
    const auto value = qFromLittleEndian<qint32>(m_data.constData() + m_pos);
    m_pos += 4;
    return value;
}

qint64 Reader::int64()
{
    need(8);
    const auto value = qFromLittleEndian<qint64>(m_data.constData() + m_pos);
    m_pos += 8;
    return value;
}

// Counts are signed 32-bit numbers in the stream; refusing negative ones here lets callers use the
// result as a size. The argument only names the count in the message.
qint32 Reader::readCount(const char* what)
{
    const qint32 count = int32();
    if (count < 0)
        fail(QStringLiteral("negative %1").arg(QLatin1String(what)));
    return count;
}

// Reads a length in 7-bit groups, lowest first, then that many bytes of UTF-8. The bytes AC 02
// give 0x2C + (2 << 7) = 44 + 256 = 300.
QString Reader::lengthPrefixedString()
{
    quint32 length = 0;
    for (int shift = 0;; shift += 7) {
        if (shift > 28)
            fail(QStringLiteral("a text length of more than five bytes"));
        const quint8 group = byte();
        // The fifth group may add only bits 28 to 30, so 0x07 is its largest value. This also
        // refuses a continuation bit there, which keeps the length within a positive qint32.
        if (shift == 28 && group > 0x07)
            fail(QStringLiteral("a text length beyond 31 bits"));
        length |= quint32(group & 0x7F) << shift;
        if (!(group & 0x80))
            break;
    }
    // Must precede the decoding, which reads straight from the buffer without a check of its own.
    need(static_cast<qsizetype>(length));
    bool ok = false;
    QString text = decodeUtf8(m_data.constData() + m_pos, length, &ok);
    if (!ok)
        fail(QStringLiteral("a text that is not valid UTF-8"));
    m_pos += length;
    return text;
}

void Reader::store(Object object)
{
    // The id is copied first because the object is moved from in the insert below.
    const qint32 id = object.id;
    if (m_document.m_objects.contains(id))
        fail(QStringLiteral("object id %1 used twice").arg(id));
    m_document.m_objects.insert(id, std::move(object));
}

// Adds to a total for the whole stream, so many small arrays meet the same limit as one large one.
// readArray calls it before readItems reserves memory.
void Reader::chargeItems(qint64 count)
{
    m_items += count;
    if (count < 0 || m_items > m_itemBudget)
        fail(QStringLiteral("more array items than the reader accepts"));
}

// Byte arrays have a total of their own, since they are stored as one block and not as a Value per
// item.
void Reader::chargeBytes(qint64 count)
{
    m_bytes += count;
    if (count < 0 || m_bytes > m_limits.maxBytes)
        fail(QStringLiteral("more bytes in byte arrays than the reader accepts"));
}

void Reader::readStream()
{
    if (byte() != static_cast<quint8>(RecordType::SerializedStreamHeader))
        fail(QStringLiteral("the stream does not begin with a serialization header"));
    m_document.m_rootId = int32();
    // The header id is read only to move the cursor on to the version numbers.
    int32(); // header id
    const qint32 major = int32();
    const qint32 minor = int32();
    if (major != 1 || minor != 0)
        fail(QStringLiteral("unsupported format version %1.%2").arg(major).arg(minor));

    for (;;) {
        need(1);
        // Looks at the type byte without consuming it, because readRecord reads that byte itself.
        if (static_cast<quint8>(m_data.at(m_pos)) == static_cast<quint8>(RecordType::MessageEnd)) {
            ++m_pos;
            break;
        }
        readRecord(Place::TopLevel, 0);
    }

    // References are checked only now because one may point forward to an object that comes later
    // in the stream.
    for (qint32 id : m_references) {
        if (!m_document.m_objects.contains(id))
            fail(QStringLiteral("a reference to object %1, which the stream lacks").arg(id));
    }
    if (!m_document.m_objects.contains(m_document.m_rootId))
        fail(QStringLiteral("the root object %1 is missing").arg(m_document.m_rootId));
}

// The name is kept under its id for readClass, which looks it up when a class names its library.
void Reader::readLibrary()
{
    const qint32 id = int32();
    const QString name = lengthPrefixedString();
    if (m_libraries.contains(id))
        fail(QStringLiteral("library id %1 used twice").arg(id));
    m_libraries.insert(id, name);
}

// Returns the value that the next record stands for. Objects written in place are stored and come
// back as references, just like a MemberReference. The first switch holds the records accepted in
// every place, the second those that need an enclosing class or array.
Value Reader::readRecord(Place place, int depth, qint32* nullRun)
{
    // Bounds the recursion and with it the call stack. Top-level records have depth 0, so with the
    // default of 64 a record at depth 65 is refused.
    if (depth > m_limits.maxDepth)
        fail(QStringLiteral("records nested too deeply"));
    for (;;) {
        const quint8 code = byte();
        if (!isKnownRecord(code))
            fail(QStringLiteral("unknown record type %1").arg(code));
        const auto type = static_cast<RecordType>(code);
        switch (type) {
        case RecordType::BinaryLibrary:
            readLibrary();
            // This continues the for loop, not the switch, so the next record is read for the same
            // place and depth.
            continue; // a library record precedes the record that needs it
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
            return readClass(type, depth);
        case RecordType::BinaryObjectString: {
            Object object;
            object.kind = Object::Kind::String;
            object.id = int32();
            object.text = lengthPrefixedString();
            const qint32 id = object.id;
            store(std::move(object));
            return Value::Ref(id);
        }
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
            return readArray(type, depth);
        default:
            break;
        }
        // Nulls, references and typed primitives have no id, so at the top level nothing could
        // hold them.
        if (place == Place::TopLevel)
            fail(QStringLiteral("record type %1 outside an object").arg(code));
        switch (type) {
        case RecordType::MemberPrimitiveTyped:
            return readPrimitive(readPrimitiveType());
        case RecordType::MemberReference: {
            const qint32 id = int32();
            // Noted for the check at the end of readStream; the target may not have been read yet.
            m_references.push_back(id);
            return Value::Ref(id);
        }
        case RecordType::ObjectNull:
            return Value::Null();
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            // A run stands for several items, but a class member takes exactly one value, so only
            // readItems passes nullRun.
            if (place != Place::ArrayItem || !nullRun)
                fail(QStringLiteral("a run of nulls outside an array"));
            // The two record types differ only in the width of the count: one unsigned byte or
            // four signed bytes.
            const qint32 count = type == RecordType::ObjectNullMultiple256 ? byte() : int32();
            // A zero would look to readItems like an ordinary single value, since it recognises a
            // run by nullRun being above 0.
            if (count <= 0)
                fail(QStringLiteral("an empty run of nulls"));
            *nullRun = count;
            return Value::Null();
        }
        default:
            fail(QStringLiteral("unsupported record type %1").arg(code));
        }
    }
}

PrimitiveType Reader::readPrimitiveType()
{
    const quint8 code = byte();
    if (!isKnownPrimitive(code))
        fail(QStringLiteral("unknown primitive type %1").arg(code));
    return static_cast<PrimitiveType>(code);
}

// Reads what follows a type code; the four kinds in the last group have nothing more and leave the
// cursor where it is.
MemberType Reader::readAdditionalInfo(BinaryType binaryType)
{
    MemberType type;
    type.binaryType = binaryType;
    switch (binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        type.primitiveType = readPrimitiveType();
        if (type.primitiveType == PrimitiveType::Null || type.primitiveType == PrimitiveType::String)
            fail(QStringLiteral("a primitive member of type Null or String"));
        break;
    case BinaryType::SystemClass:
        type.className = lengthPrefixedString();
        break;
    case BinaryType::Class:
        type.className = lengthPrefixedString();
        type.libraryId = int32();
        break;
    case BinaryType::String:
    case BinaryType::Object:
    case BinaryType::ObjectArray:
    case BinaryType::StringArray:
        break;
    }
    return type;
}

// Reads a class instance. ClassWithId borrows the layout of an earlier class; the other record
// types bring their own, which is registered under the object id of this instance. The member
// values follow in the order of the layout.
Value Reader::readClass(RecordType type, int depth)
{
    const qint32 objectId = int32();
    std::shared_ptr<const ClassMetadata> metadata;
    if (type == RecordType::ClassWithId) {
        const qint32 metadataId = int32();
        // Only records with a full layout enter m_metadata, so the id must be that of such a
        // record and not of another ClassWithId instance.
        metadata = m_metadata.value(metadataId);
        if (!metadata)
            fail(QStringLiteral("class metadata %1 not seen before").arg(metadataId));
    } else {
        auto info = std::make_shared<ClassMetadata>();
        info->name = lengthPrefixedString();
        const qint32 memberCount = readCount("member count");
        // Comes before the resize, so a false count cannot claim memory for members that the data
        // has no room for.
        need(memberCount); // every member name takes at least one byte
        info->members.resize(static_cast<std::size_t>(memberCount));
        for (MemberInfo& member : info->members)
            member.name = lengthPrefixedString();
        info->hasMemberTypes = type == RecordType::SystemClassWithMembersAndTypes
            || type == RecordType::ClassWithMembersAndTypes;
        if (info->hasMemberTypes) {
            need(memberCount);
            // The type codes of the members stand together, followed by their additional
            // information, hence two loops. Merging them would misread any class with two or more
            // members.
            for (MemberInfo& member : info->members) {
                const quint8 code = byte();
                if (code > static_cast<quint8>(BinaryType::PrimitiveArray))
                    fail(QStringLiteral("unknown member type %1").arg(code));
                member.type.binaryType = static_cast<BinaryType>(code);
            }
            // Replaces the whole type; the code stored by the first loop is handed in and comes
            // back in the result.
            for (MemberInfo& member : info->members)
                member.type = readAdditionalInfo(member.type.binaryType);
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            const qint32 libraryId = int32();
            auto library = m_libraries.constFind(libraryId);
            if (library == m_libraries.constEnd())
                fail(QStringLiteral("library %1 not declared before its class").arg(libraryId));
            info->libraryName = *library;
        }
        if (m_metadata.contains(objectId))
            fail(QStringLiteral("object id %1 used twice").arg(objectId));
        // Registered before the member values are read, so an object nested in this one can
        // already use the layout through ClassWithId.
        m_metadata.insert(objectId, info);
        metadata = std::move(info);
    }

    Object object;
    object.kind = Object::Kind::Class;
    object.id = objectId;
    object.classInfo = metadata;
    object.values.reserve(metadata->members.size());
    for (const MemberInfo& member : metadata->members) {
        // A member declared primitive is written as bare bytes without a record type. Without
        // declared types, even primitives come as records, so the general path must handle them.
        if (metadata->hasMemberTypes && member.type.binaryType == BinaryType::Primitive)
            object.values.push_back(readPrimitive(member.type.primitiveType));
        else
            object.values.push_back(readRecord(Place::Member, depth + 1));
    }
    // Stored after its members, so nested objects enter the document before the one that holds
    // them.
    store(std::move(object));
    return Value::Ref(objectId);
}

// Reads the array header, charges the item count against the limits, then lets readItems fetch the
// content. The dimensions go into lengths, while the items stay one flat list.
Value Reader::readArray(RecordType type, int depth)
{
    Object array;
    array.kind = Object::Kind::Array;
    array.id = int32();
    qint64 count = 0;
    if (type == RecordType::BinaryArray) {
        const quint8 arrayCode = byte();
        if (arrayCode > static_cast<quint8>(BinaryArrayType::RectangularOffset))
            fail(QStringLiteral("unknown array type %1").arg(arrayCode));
        const auto arrayType = static_cast<BinaryArrayType>(arrayCode);
        const qint32 rank = readCount("array rank");
        if (rank > 32)
            fail(QStringLiteral("an array of rank %1").arg(rank));
        // The count is the product of the lengths: 2 by 3 gives 6 items.
        count = 1;
        for (qint32 i = 0; i < rank; ++i) {
            const qint32 length = readCount("array length");
            array.lengths.push_back(length);
            count *= length;
            // Checked after each factor, so an oversized product is refused before it is
            // multiplied again. Byte arrays pass this check too; the budget already includes one
            // item per byte of the stream.
            if (count > m_itemBudget)
                fail(QStringLiteral("more array items than the reader accepts"));
        }
        if (arrayType == BinaryArrayType::SingleOffset || arrayType == BinaryArrayType::JaggedOffset
            || arrayType == BinaryArrayType::RectangularOffset) {
            for (qint32 i = 0; i < rank; ++i)
                int32(); // lower bounds: kept out of the document, indices are zero-based here
        }
        const quint8 itemCode = byte();
        if (itemCode > static_cast<quint8>(BinaryType::PrimitiveArray))
            fail(QStringLiteral("unknown item type %1").arg(itemCode));
        array.itemType = readAdditionalInfo(static_cast<BinaryType>(itemCode));
    } else {
        count = readCount("array length");
        array.lengths.push_back(static_cast<qint32>(count));
        if (type == RecordType::ArraySinglePrimitive) {
            array.itemType = MemberType::Primitive(readPrimitiveType());
            if (array.itemType.primitiveType == PrimitiveType::Null || array.itemType.primitiveType == PrimitiveType::String)
                fail(QStringLiteral("a primitive array of Null or String items"));
        } else if (type == RecordType::ArraySingleString) {
            array.itemType = MemberType::String();
        } else {
            array.itemType = MemberType::Object();
        }
    }
    // Byte arrays are charged in bytes, all others in items. This has to happen before readItems
    // commits memory.
    if (array.itemType == MemberType::Primitive(PrimitiveType::Byte))
        chargeBytes(count);
    else
        chargeItems(count);
    readItems(array, count, depth);
    const qint32 id = array.id;
    store(std::move(array));
    return Value::Ref(id);
}

// Fills the array in one of three ways: bytes as one block, other primitives as bare values,
// everything else as records that may contain runs of nulls.
void Reader::readItems(Object& array, qint64 count, int depth)
{
    if (array.itemType.binaryType == BinaryType::Primitive) {
        const PrimitiveType type = array.itemType.primitiveType;
        if (type == PrimitiveType::Byte) {
            // mid() would quietly return fewer bytes at the end of the data, so the size is
            // checked first.
            need(count);
            array.bytes = m_data.mid(m_pos, count);
            m_pos += count;
            return;
        }
        // Three Int32 items need 12 bytes. Char and Decimal report size 0 and are counted as 1,
        // their least possible size; readPrimitive checks the rest.
        need(count * std::max(1, PrimitiveSize(type)));
        array.values.reserve(static_cast<std::size_t>(count));
        for (qint64 i = 0; i < count; ++i)
            array.values.push_back(readPrimitive(type));
        return;
    }
    // Every item takes at least one byte, except within runs of nulls.
    array.values.reserve(static_cast<std::size_t>(std::min<qint64>(count, m_data.size() - m_pos)));
    // Counts stored values rather than records, because one record may fill several items.
    while (static_cast<qint64>(array.values.size()) < count) {
        qint32 nullRun = 0;
        Value value = readRecord(Place::ArrayItem, depth + 1, &nullRun);
        if (nullRun > 0) {
            // With 5 items declared and 3 read, a run of 3 is refused because only 2 places are
            // left. The check comes before the insert, so the array cannot outgrow its count.
            if (nullRun > count - static_cast<qint64>(array.values.size()))
                fail(QStringLiteral("a run of nulls beyond the end of its array"));
            array.values.insert(array.values.end(), static_cast<std::size_t>(nullRun), Value::Null());
        } else {
            array.values.push_back(std::move(value));
        }
    }
}

// Reads a bare value whose type is already known from the member, the array or a type byte before
// it.
Value Reader::readPrimitive(PrimitiveType type)
{
    switch (type) {
    case PrimitiveType::Boolean: return Value::Boolean(byte() != 0);
    case PrimitiveType::Byte: return Value::Of(type, byte());
    // The cast to qint8 keeps the sign: the byte FF becomes -1, not 255.
    case PrimitiveType::SByte: return Value::Of(type, static_cast<qint8>(byte()));
    case PrimitiveType::Int16: {
        need(2);
        const auto v = qFromLittleEndian<qint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return Value::Of(type, v);
    }
    case PrimitiveType::UInt16: {
        need(2);
        const auto v = qFromLittleEndian<quint16>(m_data.constData() + m_pos);
        m_pos += 2;
        return Value::Of(type, v);
    }
    case PrimitiveType::Int32: return Value::Of(type, int32());
    // The cast to quint32 prevents sign extension into the 64-bit field: FF FF FF FF becomes
    // 4294967295, not -1.
    case PrimitiveType::UInt32: return Value::Of(type, static_cast<quint32>(int32()));
    // The raw 64 bits are kept, so a UInt64 of 2^63 or more shows as a negative integer;
    // Writer::Primitive casts it back to the same bits.
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return Value::Of(type, int64());
    case PrimitiveType::Single: {
        // The number goes into real and integer stays 0. Widening float to double is exact, so
        // writing it back as Single gives the same value.
        Value v = Value::Of(type, 0);
        v.real = std::bit_cast<float>(static_cast<quint32>(int32()));
        return v;
    }
    case PrimitiveType::Double: {
        Value v = Value::Of(type, 0);
        v.real = std::bit_cast<double>(static_cast<quint64>(int64()));
        return v;
    }
    case PrimitiveType::Char: {
        const quint8 lead = byte();
        // The lead byte tells the length of the UTF-8 sequence: C3 >> 5 is 6, so two bytes; E2 >>
        // 4 is 0xE, so three. A continuation byte such as 80 matches nothing and gives 0.
        const int size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (size == 0)
            fail(QStringLiteral("a Char that is not valid UTF-8"));
        // Steps back onto the lead byte so that the check and the decoding cover the whole
        // sequence.
        --m_pos;
        need(size);
        bool ok = false;
        const QString text = decodeUtf8(m_data.constData() + m_pos, size, &ok);
        if (!ok || text.isEmpty())
            fail(QStringLiteral("a Char that is not valid UTF-8"));
        m_pos += size;
        return Value::Of(type, text.toUcs4().value(0));
    }
    case PrimitiveType::Decimal: {
        Value v = Value::Of(type, 0);
        // Kept as the text of the stream, with no check that it is a number.
        v.text = lengthPrefixedString();
        return v;
    }
    case PrimitiveType::Null:
    case PrimitiveType::String:
        break;
    }
    // fail() does not return, so no value is needed behind the switch.
    fail(QStringLiteral("a primitive value of type Null or String"));
}

} // namespace penmark::nrbf
