/*
 * Writes signature points and signature data as streams of the .NET binary format (NRBF) and reads
 * them back. Both writers follow one pattern: header, library, the root object with references to
 * its parts, then the parts themselves under the ids already promised. The order of the values
 * must therefore match the member lists, and the ids must match the references. The readers
 * resolve such references through the parsed document and throw FormatError when a class or an
 * array is not the expected one.
 */
#include "app/signing/SignatureBinaryFormat.h"

#include "deployment/SignatureTexts.h"
#include "platform/nrbf/FormatError.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <limits>

namespace penmark {

namespace texts = deployment;
using nrbf::MemberInfo;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {
// Both writers use these two ids, so the ids of all further objects start at 3.
constexpr qint32 RootId = 1;
constexpr qint32 LibraryId = 2;

QString arrayOf(QLatin1String typeName)
{
    return typeName + QLatin1String("[]");
}

// This order is also the order in which Serialize writes each point's four values; changing one
// without the other would swap them unnoticed, since all are Int32.
std::vector<MemberInfo> pointMembers()
{
    const MemberType int32 = MemberType::Primitive(PrimitiveType::Int32);
    return {{texts::SignaturePointX, int32}, {texts::SignaturePointY, int32},
            {texts::SignaturePointPressure, int32}, {texts::SignaturePointTime, int32}};
}

// A null text becomes a null record and uses up no id; an empty but non-null text is written as a
// string with its own id.
void writeText(nrbf::Writer& writer, const QString& text, qint32& nextId)
{
    if (text.isNull())
        writer.ObjectNull();
    else
        writer.BinaryObjectString(nextId++, text);
}

void expectClass(const nrbf::Object* object, QLatin1String typeName)
{
    // Null fails here too, so callers can pass the result of Deref without testing it first.
    if (!object || object->kind != nrbf::Object::Kind::Class || object->ClassName() != typeName)
        throw nrbf::FormatError(QStringLiteral("Expected an object of class %1.").arg(typeName));
}
} // namespace

// Follows the growth of a .NET list, which starts at 4 and doubles: 3 points give 4, 5 give 8 and
// 9 give 16. The doubling is done in 64 bits because a count above 1073741824 reaches 2147483648,
// which is then cut to the largest qint32.
qint32 SignatureBinaryFormat::ListCapacity(qint32 count)
{
    if (count <= 0)
        return 0;
    qint64 capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return static_cast<qint32>(std::min<qint64>(capacity, std::numeric_limits<qint32>::max()));
}

QByteArray SignatureBinaryFormat::Serialize(const SignaturePoints& points)
{
    // Checked before the narrowing cast. The limit of 1073741823 points also keeps firstPointId +
    // i and the capacity within qint32.
    if (points.size() > std::numeric_limits<qint32>::max() / 2)
        throw nrbf::FormatError(QStringLiteral("Too many signature points to serialize."));
    const auto count = static_cast<qint32>(points.size());
    const qint32 capacity = ListCapacity(count);
    constexpr qint32 arrayId = 3;
    constexpr qint32 firstPointId = 4;

    nrbf::Writer writer;
    writer.SerializationHeader(RootId);
    writer.BinaryLibrary(LibraryId, texts::SignatureLibraryName);
    // The list is written as a system class without a library id; only its item type refers to the
    // library.
    writer.SystemClassWithMembersAndTypes(RootId, texts::SignaturePointListTypeName,
        {{texts::PointListItems, MemberType::Class(arrayOf(texts::SignaturePointTypeName), LibraryId)},
         {texts::PointListSize, MemberType::Primitive(PrimitiveType::Int32)},
         {texts::PointListVersion, MemberType::Primitive(PrimitiveType::Int32)}});
    writer.MemberReference(arrayId);
    writer.Int32(count);
    // The second count fills the version member, as in a .NET list to which the points were added
    // one by one.
    writer.Int32(count);

    writer.BinaryArray(arrayId, nrbf::BinaryArrayType::Single, {capacity},
                       MemberType::Class(texts::SignaturePointTypeName, LibraryId));
    // The array holds references only, with ids 4, 5, 6 and so on; the points follow after it in
    // the same order.
    for (qint32 i = 0; i < count; ++i)
        writer.MemberReference(firstPointId + i);
    // Fills the unused slots up to the capacity: 5 points take 5 references and 3 nulls.
    writer.ObjectNullMultiple(capacity - count);

    for (qint32 i = 0; i < count; ++i) {
        const SignaturePoint& point = points.at(i);
        // The first point describes the class and its members; later ones name its id, 4, and
        // carry just their values.
        if (i == 0)
            writer.ClassWithMembersAndTypes(firstPointId, texts::SignaturePointTypeName, pointMembers(), LibraryId);
        else
            writer.ClassWithId(firstPointId + i, firstPointId);
        writer.Int32(point.X);
        writer.Int32(point.Y);
        writer.Int32(point.Pressure);
        writer.Int32(point.Time);
    }
    writer.MessageEnd();
    return writer.TakeData();
}

QByteArray SignatureBinaryFormat::Serialize(const SignatureData& data)
{
    qint32 nextId = LibraryId + 1;
    // Null and empty point data differ: empty bytes still get an array and an id. With point data
    // the array is 3, the metadata 4 and the first text 5; without it the metadata is 3 and the
    // first text 4. Zero can mark the missing array because no object has that id.
    const qint32 pointDataId = data.PointData.isNull() ? 0 : nextId++;
    const qint32 metadataId = nextId++;

    nrbf::Writer writer;
    writer.SerializationHeader(RootId);
    writer.BinaryLibrary(LibraryId, texts::SignatureLibraryName);
    writer.ClassWithMembersAndTypes(RootId, texts::SignatureDataTypeName,
        {{texts::SignatureDataPointData, MemberType::PrimitiveArray(PrimitiveType::Byte)},
         {texts::SignatureDataMetadata, MemberType::Class(texts::SignatureMetadataTypeName, LibraryId)}},
        LibraryId);
    if (pointDataId)
        writer.MemberReference(pointDataId);
    else
        writer.ObjectNull();
    writer.MemberReference(metadataId);

    if (pointDataId)
        writer.ArraySinglePrimitive(pointDataId, data.PointData);

    writer.ClassWithMembersAndTypes(metadataId, texts::SignatureMetadataTypeName,
        {{texts::SignatureMetadataInputType, MemberType::String()},
         {texts::SignatureMetadataManufacturer, MemberType::String()},
         {texts::SignatureMetadataModel, MemberType::String()},
         {texts::SignatureMetadataDeviceId, MemberType::String()}},
        LibraryId);
    // The texts have to follow the member list above, and nextId advances with each one that is
    // not null.
    writeText(writer, data.Metadata.InputType, nextId);
    writeText(writer, data.Metadata.Manufacturer, nextId);
    writeText(writer, data.Metadata.Model, nextId);
    writeText(writer, data.Metadata.DeviceId, nextId);
    writer.MessageEnd();
    return writer.TakeData();
}

SignaturePoints SignatureBinaryFormat::ReadPoints(const QByteArray& stream)
{
    const nrbf::Document document = nrbf::Reader::Read(stream);
    const nrbf::Object& list = document.Root();
    expectClass(&list, texts::SignaturePointListTypeName);
    const qint32 size = list.Member(texts::PointListSize).ToInt32();
    const nrbf::Object* items = document.Deref(list.Member(texts::PointListItems));
    if (!items || items->kind != nrbf::Object::Kind::Array)
        throw nrbf::FormatError(QStringLiteral("The point list has no item array."));
    // The array may be longer than the size, as spare capacity is normal, but not shorter. The
    // negative test comes first because the cast would turn -1 into a huge number.
    if (size < 0 || static_cast<std::size_t>(size) > items->values.size())
        throw nrbf::FormatError(QStringLiteral("The point list claims more points than its array holds."));

    SignaturePoints points;
    points.reserve(size);
    // Stops at the size, since the spare slots after it are null and would fail expectClass.
    for (qint32 i = 0; i < size; ++i) {
        const nrbf::Object* item = document.Deref(items->values.at(static_cast<std::size_t>(i)));
        expectClass(item, texts::SignaturePointTypeName);
        points.append({item->Member(texts::SignaturePointX).ToInt32(),
                       item->Member(texts::SignaturePointY).ToInt32(),
                       item->Member(texts::SignaturePointPressure).ToInt32(),
                       item->Member(texts::SignaturePointTime).ToInt32()});
    }
    return points;
}

SignatureData SignatureBinaryFormat::ReadSignatureData(const QByteArray& stream)
{
    const nrbf::Document document = nrbf::Reader::Read(stream);
    const nrbf::Object& root = document.Root();
    expectClass(&root, texts::SignatureDataTypeName);

    SignatureData data;
    // A null reference leaves PointData null, which Serialize writes as null again.
    if (const nrbf::Object* bytes = document.Deref(root.Member(texts::SignatureDataPointData))) {
        if (!bytes->IsByteArray())
            throw nrbf::FormatError(QStringLiteral("The point data is not a byte array."));
        // Empty bytes are made non-null here, so that an empty array is not mistaken for a missing
        // one when the data is written again.
        data.PointData = bytes->bytes.isNull() ? QByteArray("") : bytes->bytes;
    }
    const nrbf::Object* metadata = document.Deref(root.Member(texts::SignatureDataMetadata));
    // Unlike the point data, the metadata is required: a null reference throws.
    expectClass(metadata, texts::SignatureMetadataTypeName);
    data.Metadata.InputType = document.Text(metadata->Member(texts::SignatureMetadataInputType));
    data.Metadata.Manufacturer = document.Text(metadata->Member(texts::SignatureMetadataManufacturer));
    data.Metadata.Model = document.Text(metadata->Member(texts::SignatureMetadataModel));
    data.Metadata.DeviceId = document.Text(metadata->Member(texts::SignatureMetadataDeviceId));
    return data;
}

} // namespace penmark
