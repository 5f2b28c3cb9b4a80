// The signature data bytes: the point list and the SignatureData record in
// the binary object format, the text in front of the point data, and reading
// them back.
#include "support/RecordingLogger.h"

#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureSerializer.h"
#include "platform/nrbf/FormatError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace penmark;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray ascii(const char* text)
{
    return QByteArray(text);
}

// A tap and a short stroke start: pen-down, one move, pen-up.
const SignaturePoints GoldenPoints = {{10, 20, 0, 0}, {12, 25, 32767, 8}, {12, 25, -1, 16}};

// The point list, record by record. Numbers are little-endian 32-bit unless
// noted; texts are a 7-bit encoded length followed by UTF-8.
QByteArray goldenPointStream()
{
    return
        // SerializationHeaderRecord: type 0, RootId 1, HeaderId -1, version 1.0.
        hex("00 01000000 FFFFFFFF 01000000 00000000")
        // BinaryLibrary: type 12, LibraryId 2, name of 70 (0x46) bytes.
        + hex("0C 02000000 46")
        + ascii("Penmark.Signing, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null")
        // SystemClassWithMembersAndTypes: type 4, ObjectId 1 (the root), class
        // name of 139 bytes: 139 = 0x8B needs two 7-bit groups, 0x0B with the
        // continuation bit (0x8B) and then 0x01.
        + hex("04 01000000 8B01")
        + ascii("System.Collections.Generic.List`1[[Penmark.Signing.SignaturePoint, Penmark.Signing, "
                "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]")
        //   MemberCount 3 and the member names.
        + hex("03000000") + hex("06") + ascii("_items") + hex("05") + ascii("_size") + hex("08") + ascii("_version")
        //   BinaryTypeEnums: Class (4), Primitive (0), Primitive (0).
        + hex("04 00 00")
        //   AdditionalInfos: ClassTypeInfo (name of 32 bytes, LibraryId 2), then
        //   PrimitiveTypeEnum Int32 (8) twice.
        + hex("20") + ascii("Penmark.Signing.SignaturePoint[]") + hex("02000000") + hex("08 08")
        //   Values: _items = MemberReference (type 9) to object 3; _size 3;
        //   _version 3 (one change per appended point).
        + hex("09 03000000") + hex("03000000") + hex("03000000")
        // BinaryArray: type 7, ObjectId 3, BinaryArrayTypeEnum Single (0),
        // Rank 1, Lengths {4} (the capacity of a list grown to three items),
        // TypeEnum Class (4), ClassTypeInfo (name of 30 bytes, LibraryId 2).
        + hex("07 03000000 00 01000000 04000000 04 1E") + ascii("Penmark.Signing.SignaturePoint") + hex("02000000")
        //   Items: MemberReference to objects 4, 5, 6, then ObjectNull (type 10)
        //   for the one unused slot.
        + hex("09 04000000 09 05000000 09 06000000 0A")
        // ClassWithMembersAndTypes: type 5, ObjectId 4, class name (30 bytes),
        // MemberCount 4: X, Y, Pressure, Time; all Primitive (0) Int32 (8);
        // LibraryId 2.
        + hex("05 04000000 1E") + ascii("Penmark.Signing.SignaturePoint") + hex("04000000")
        + hex("01") + ascii("X") + hex("01") + ascii("Y") + hex("08") + ascii("Pressure") + hex("04") + ascii("Time")
        + hex("00 00 00 00 08 08 08 08 02000000")
        //   Values of point 1: X 10, Y 20, Pressure 0, Time 0.
        + hex("0A000000 14000000 00000000 00000000")
        // ClassWithId: type 1, ObjectId 5, MetadataId 4; X 12, Y 25,
        // Pressure 32767 (0x7FFF), Time 8.
        + hex("01 05000000 04000000 0C000000 19000000 FF7F0000 08000000")
        // ClassWithId: ObjectId 6, MetadataId 4; X 12, Y 25, Pressure -1, Time 16.
        + hex("01 06000000 04000000 0C000000 19000000 FFFFFFFF 10000000")
        // MessageEnd: type 11.
        + hex("0B");
}

SignatureData goldenData()
{
    SignatureData data;
    data.PointData = hex("01 02 03");
    data.Metadata.InputType = QStringLiteral("stylus");
    data.Metadata.Manufacturer = QStringLiteral("Maker");
    data.Metadata.Model = QString("");  // empty, written as an empty string
    data.Metadata.DeviceId = QString(); // null, written as a null member
    return data;
}

QByteArray goldenDataStream()
{
    return
        // SerializationHeaderRecord and BinaryLibrary as above.
        hex("00 01000000 FFFFFFFF 01000000 00000000")
        + hex("0C 02000000 46")
        + ascii("Penmark.Signing, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null")
        // ClassWithMembersAndTypes: ObjectId 1, class name (29 = 0x1D bytes),
        // MemberCount 2: PointData, Metadata.
        + hex("05 01000000 1D") + ascii("Penmark.Signing.SignatureData") + hex("02000000")
        + hex("09") + ascii("PointData") + hex("08") + ascii("Metadata")
        //   BinaryTypeEnums: PrimitiveArray (7), Class (4); AdditionalInfos:
        //   Byte (2), ClassTypeInfo (33 = 0x21 bytes, LibraryId 2); LibraryId 2.
        + hex("07 04 02 21") + ascii("Penmark.Signing.SignatureMetadata") + hex("02000000") + hex("02000000")
        //   Values: MemberReference 3 (the bytes), MemberReference 4 (metadata).
        + hex("09 03000000 09 04000000")
        // ArraySinglePrimitive: type 15, ObjectId 3, Length 3, Byte (2), bytes.
        + hex("0F 03000000 03000000 02 010203")
        // ClassWithMembersAndTypes: ObjectId 4, class name (33 bytes),
        // MemberCount 4: InputType, Manufacturer, Model, DeviceId; all String
        // (1) with no additional info; LibraryId 2.
        + hex("05 04000000 21") + ascii("Penmark.Signing.SignatureMetadata") + hex("04000000")
        + hex("09") + ascii("InputType") + hex("0C") + ascii("Manufacturer") + hex("05") + ascii("Model")
        + hex("08") + ascii("DeviceId") + hex("01 01 01 01 02000000")
        //   Values: BinaryObjectString (type 6) ids 5, 6, 7, then ObjectNull.
        + hex("06 05000000 06") + ascii("stylus") + hex("06 06000000 05") + ascii("Maker")
        + hex("06 07000000 00") + hex("0A")
        // MessageEnd.
        + hex("0B");
}

SignaturePoints pointsOfLength(int count)
{
    SignaturePoints points;
    for (int i = 0; i < count; ++i)
        points.append({i, -i, i % 3 == 2 ? -1 : i * 7, i * 4});
    return points;
}

} // namespace

TEST(SignatureData, PointListGoldenBytes)
{
    EXPECT_EQ(SignatureSerializer::SerializeWithTextPrefix(GoldenPoints, QString("")), goldenPointStream());
    EXPECT_EQ(SignatureSerializer::SerializeWithTextPrefix(GoldenPoints, QStringLiteral("stylus")),
              ascii("stylus") + goldenPointStream());
}

TEST(SignatureData, RecordGoldenBytes)
{
    EXPECT_EQ(SignatureBinaryFormat::Serialize(goldenData()), goldenDataStream());
}

TEST(SignatureData, GoldenStreamsReadBack)
{
    EXPECT_EQ(SignatureBinaryFormat::ReadPoints(goldenPointStream()), GoldenPoints);

    const SignatureData data = SignatureBinaryFormat::ReadSignatureData(goldenDataStream());
    EXPECT_EQ(data, goldenData());
    EXPECT_FALSE(data.Metadata.Model.isNull());
    EXPECT_TRUE(data.Metadata.DeviceId.isNull());
}

// Prefix and list sizes around the item array's capacity steps and the three
// forms of null runs (one null, below 256, 256 and more).
TEST(SignatureData, PrefixedPointDataSplitsAndReadsBack)
{
    const struct
    {
        QString prefix;
        int points;
    } cases[] = {
        {QString(""), 0},   {QStringLiteral("finger"), 1}, {QStringLiteral("stylus"), 3},
        {QString(""), 4},   {QStringLiteral("finger"), 5}, {QStringLiteral("Stift \u00FC\u20AC"), 300},
        {QStringLiteral("stylus"), 1100},
    };
    for (const auto& c : cases) {
        const SignaturePoints points = pointsOfLength(c.points);
        const QByteArray data = SignatureSerializer::SerializeWithTextPrefix(points, c.prefix);
        ASSERT_FALSE(data.isNull());
        EXPECT_TRUE(data.startsWith(c.prefix.toUtf8())) << c.points;

        const auto split = SignatureSerializer::SplitTextPrefix(data);
        EXPECT_EQ(split.Prefix, c.prefix) << c.points;
        EXPECT_EQ(split.Stream, SignatureBinaryFormat::Serialize(points)) << c.points;
        EXPECT_EQ(SignatureBinaryFormat::ReadPoints(split.Stream), points) << c.points;
    }
}

TEST(SignatureData, EmptyListIsACompleteStream)
{
    const QByteArray data = SignatureSerializer::SerializeWithTextPrefix(SignaturePoints{}, QStringLiteral("finger"));
    const QByteArray stream = SignatureSerializer::SplitTextPrefix(data).Stream;
    // Header, library, list with _size 0 and an item array of length 0, end.
    EXPECT_TRUE(stream.startsWith(hex("00 01000000 FFFFFFFF 01000000 00000000 0C")));
    EXPECT_TRUE(stream.endsWith(hex("09 03000000 00000000 00000000") + hex("07 03000000 00 01000000 00000000 04 1E")
                                + ascii("Penmark.Signing.SignaturePoint") + hex("02000000 0B")));
    EXPECT_TRUE(SignatureBinaryFormat::ReadPoints(stream).isEmpty());
}

TEST(SignatureData, MissingPointDataIsANullMember)
{
    SignatureData data = goldenData();
    data.PointData = QByteArray();
    const QByteArray stream = SignatureBinaryFormat::Serialize(data);
    // PointData is ObjectNull and the metadata takes object id 3.
    EXPECT_TRUE(stream.contains(hex("0A 09 03000000 05 03000000")));
    const SignatureData back = SignatureBinaryFormat::ReadSignatureData(stream);
    EXPECT_TRUE(back.PointData.isNull());
    EXPECT_EQ(back.Metadata, data.Metadata);
}

TEST(SignatureData, SerializationFailureIsLoggedAndYieldsNull)
{
    test::RecordingLogger logger;
    const QByteArray data = SignatureSerializer::SerializeGraphWithTextPrefix(
        []() -> QByteArray { throw std::runtime_error("disk on fire"); }, QStringLiteral("finger"));
    EXPECT_TRUE(data.isNull());
    ASSERT_EQ(logger.errors.size(), 1);
    EXPECT_TRUE(logger.errors.first().endsWith(QStringLiteral("disk on fire")));
}

TEST(SignatureData, ForeignStreamsAreRefused)
{
    // A data record where a point list is expected, and the reverse.
    EXPECT_THROW(SignatureBinaryFormat::ReadPoints(goldenDataStream()), nrbf::FormatError);
    EXPECT_THROW(SignatureBinaryFormat::ReadSignatureData(goldenPointStream()), nrbf::FormatError);
    // A list that claims more points than its array holds (_size 5 of capacity 4).
    QByteArray lying = goldenPointStream();
    const QByteArray size = hex("09 03000000 03000000");
    lying.replace(lying.indexOf(size), size.size(), hex("09 03000000 05000000"));
    EXPECT_THROW(SignatureBinaryFormat::ReadPoints(lying), nrbf::FormatError);
    // Prefixed data without a stream behind the text.
    EXPECT_THROW(SignatureSerializer::SplitTextPrefix(QByteArray("finger")), nrbf::FormatError);
}
