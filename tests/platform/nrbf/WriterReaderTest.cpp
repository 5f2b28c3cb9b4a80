// Writer and reader of the binary object format, checked against each other
// and against the record bytes the format prescribes.
#include "platform/nrbf/FormatError.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <gtest/gtest.h>

using namespace penmark::nrbf;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A stream whose root is one string object.
QByteArray stringStream(const QString& text)
{
    // Read needs a complete stream, so text to be read back is wrapped in a header and an end
    // record, with id 1 matching the root.
    Writer writer;
    writer.SerializationHeader(1);
    writer.BinaryObjectString(1, text);
    writer.MessageEnd();
    return writer.TakeData();
}

} // namespace

TEST(NrbfWriter, HeaderAndEndRecords)
{
    Writer writer;
    writer.SerializationHeader(1);
    writer.MessageEnd();
    // type 0, root id 1, header id -1, version 1.0, then MessageEnd (11).
    EXPECT_EQ(writer.Data(), hex("00 01000000 FFFFFFFF 01000000 00000000 0B"));
}

// Each byte carries seven bits of the length, lowest first, and its top bit says that another
// follows. 300 is 2 * 128 + 44: 44 with the top bit set gives AC, then 02. The lengths sit on both
// sides of the steps from one to two bytes (127, 128) and from two to three (16383, 16384);
// 2097152 is the first to need four.
TEST(NrbfWriter, TextLengthIsSevenBitEncoded)
{
    const struct
    {
        int length;
        const char* prefix;
    } cases[] = {
        {0, "00"},          {1, "01"},          {127, "7F"},       {128, "8001"},
        {300, "AC02"},      {16383, "FF7F"},    {16384, "808001"}, {2097152, "80808001"},
    };
    for (const auto& c : cases) {
        const QString text(c.length, QLatin1Char('a'));
        Writer writer;
        writer.LengthPrefixedString(text);
        const QByteArray expectedPrefix = hex(c.prefix);
        EXPECT_EQ(writer.Data().left(expectedPrefix.size()), expectedPrefix) << c.length;
        // The text is ASCII, one byte per character, so everything beyond the prefix is exactly
        // the length.
        EXPECT_EQ(writer.Data().size(), expectedPrefix.size() + c.length) << c.length;

        EXPECT_EQ(Reader::Read(stringStream(text)).Root().text, text) << c.length;
    }
}

// The prefix counts bytes, not characters: two characters of two and three bytes give 05.
TEST(NrbfWriter, TextIsUtf8)
{
    Writer writer;
    writer.LengthPrefixedString(QStringLiteral("\u00E9\u20AC"));
    EXPECT_EQ(writer.Data(), hex("05 C3A9 E282AC"));
}

// No nulls write nothing and a single one is a plain null record. Up to 255 the count fits the
// one-byte form 0D; 256 needs the form 0E with a four-byte count.
TEST(NrbfWriter, NullRunsTakeTheShortestRecord)
{
    const struct
    {
        qint32 count;
        const char* bytes;
    } cases[] = {{0, ""}, {1, "0A"}, {2, "0D02"}, {255, "0DFF"}, {256, "0E00010000"}};
    for (const auto& c : cases) {
        Writer writer;
        writer.ObjectNullMultiple(c.count);
        EXPECT_EQ(writer.Data(), hex(c.bytes)) << c.count;
    }
}

// A graph with every record kind the writer offers, read back whole.
TEST(NrbfRoundTrip, EveryRecordKindReadsBack)
{
    Writer w;
    w.SerializationHeader(1);
    // The library has to be declared before a class refers to its id 2; the reader refuses an
    // undeclared one.
    w.BinaryLibrary(2, QStringLiteral("Lib, Version=1.0.0.0"));
    w.ClassWithMembersAndTypes(1, QStringLiteral("Ns.Root"),
        {{QStringLiteral("flag"), MemberType::Primitive(PrimitiveType::Boolean)},
         {QStringLiteral("small"), MemberType::Primitive(PrimitiveType::SByte)},
         {QStringLiteral("letter"), MemberType::Primitive(PrimitiveType::Char)},
         {QStringLiteral("amount"), MemberType::Primitive(PrimitiveType::Decimal)},
         {QStringLiteral("ratio"), MemberType::Primitive(PrimitiveType::Double)},
         {QStringLiteral("single"), MemberType::Primitive(PrimitiveType::Single)},
         {QStringLiteral("big"), MemberType::Primitive(PrimitiveType::UInt64)},
         {QStringLiteral("name"), MemberType::String()},
         {QStringLiteral("boxed"), MemberType::Object()},
         {QStringLiteral("items"), MemberType::ObjectArray()},
         {QStringLiteral("numbers"), MemberType::PrimitiveArray(PrimitiveType::Int32)},
         {QStringLiteral("words"), MemberType::StringArray()},
         {QStringLiteral("children"), MemberType::Class(QStringLiteral("Ns.Child[]"), 2)},
         {QStringLiteral("nothing"), MemberType::String()}},
        2);
    // From here the member values follow in the order declared above. Primitives are written bare,
    // without name or type, so a missing or swapped call would make the reader misread what comes
    // after.
    w.Boolean(true);
    w.SByte(-5);
    w.Char(U'\u00E9');
    // A decimal travels as text, which keeps the trailing zero of 12.50.
    Value amount = Value::Of(PrimitiveType::Decimal, 0);
    amount.text = QStringLiteral("12.50");
    w.Primitive(amount);
    // 2.5 and 0.25 have exact binary forms, so the checks below can compare for equality.
    w.Double(2.5);
    w.Single(0.25f);
    w.UInt64(std::numeric_limits<quint64>::max());
    w.BinaryObjectString(3, QStringLiteral("root"));
    // The member is declared as a plain object, so this value has to carry its own type.
    w.MemberPrimitiveTyped(Value::Int64(-7));
    // The four arrays are referred to before they are written; ids 4 to 7 appear as records only
    // after the root's last member.
    w.MemberReference(4);
    w.MemberReference(5);
    w.MemberReference(6);
    w.MemberReference(7);
    w.ObjectNull();
    // items: an object array with a string, a reference back to the root's
    // name, and a run of three nulls.
    w.ArraySingleObject(4, 5);
    w.BinaryObjectString(8, QStringLiteral("first"));
    w.MemberReference(3);
    // Two items are written already, so a run of three fills the array of five exactly.
    w.ObjectNullMultiple(3);
    // Writes only id, length and type; exactly three bare Int32 values must follow.
    w.ArraySinglePrimitive(5, 3, PrimitiveType::Int32);
    w.Int32(1);
    w.Int32(-2);
    w.Int32(3);
    w.ArraySingleString(6, 2);
    w.ObjectNull();
    w.BinaryObjectString(9, QStringLiteral("second"));
    // children: two class objects written in place, the second by ClassWithId.
    w.BinaryArray(7, BinaryArrayType::Single, {2}, MemberType::Class(QStringLiteral("Ns.Child"), 2));
    // Object 10 brings the class description along, which makes it available to later objects.
    w.ClassWithMembersAndTypes(10, QStringLiteral("Ns.Child"),
                               {{QStringLiteral("value"), MemberType::Primitive(PrimitiveType::Int16)}}, 2);
    w.Int16(-300);
    // Object 11 takes its member names and types from object 10, so only its value follows.
    w.ClassWithId(11, 10);
    w.Int16(300);
    w.MessageEnd();

    const Document doc = Reader::Read(w.Data());
    const Object& root = doc.Root();
    EXPECT_EQ(root.ClassName(), QStringLiteral("Ns.Root"));
    EXPECT_EQ(root.classInfo->libraryName, QStringLiteral("Lib, Version=1.0.0.0"));
    EXPECT_TRUE(root.Member(QStringLiteral("flag")).ToBool());
    EXPECT_EQ(root.Member(QStringLiteral("small")).integer, -5);
    EXPECT_EQ(root.Member(QStringLiteral("letter")).integer, 0xE9);
    EXPECT_EQ(root.Member(QStringLiteral("amount")).text, QStringLiteral("12.50"));
    EXPECT_EQ(root.Member(QStringLiteral("ratio")).ToDouble(), 2.5);
    EXPECT_EQ(root.Member(QStringLiteral("single")).real, 0.25);
    // The reader keeps the value in its general integer field; the cast back to unsigned recovers
    // all 64 bits.
    EXPECT_EQ(static_cast<quint64>(root.Member(QStringLiteral("big")).integer), std::numeric_limits<quint64>::max());
    EXPECT_EQ(doc.Text(root.Member(QStringLiteral("name"))), QStringLiteral("root"));
    EXPECT_EQ(root.Member(QStringLiteral("boxed")).ToInt64(), -7);
    // A null member gives a null string, not merely an empty one.
    EXPECT_TRUE(doc.Text(root.Member(QStringLiteral("nothing"))).isNull());

    const Object* items = doc.Deref(root.Member(QStringLiteral("items")));
    ASSERT_TRUE(items);
    // The run counts as three separate values: 1 string, 1 reference and 3 nulls make 5.
    ASSERT_EQ(items->values.size(), 5u);
    EXPECT_EQ(doc.Text(items->values[0]), QStringLiteral("first"));
    // The item is a reference to the string written in place as the root's name, so shared text is
    // found by its id.
    EXPECT_EQ(doc.Text(items->values[1]), QStringLiteral("root"));
    EXPECT_TRUE(items->values[2].IsNull() && items->values[3].IsNull() && items->values[4].IsNull());

    const Object* numbers = doc.Deref(root.Member(QStringLiteral("numbers")));
    ASSERT_TRUE(numbers);
    ASSERT_EQ(numbers->values.size(), 3u);
    EXPECT_EQ(numbers->values[1].ToInt32(), -2);

    const Object* words = doc.Deref(root.Member(QStringLiteral("words")));
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->values.at(0).IsNull());
    EXPECT_EQ(doc.Text(words->values.at(1)), QStringLiteral("second"));

    const Object* children = doc.Deref(root.Member(QStringLiteral("children")));
    ASSERT_TRUE(children);
    ASSERT_EQ(children->values.size(), 2u);
    const Object* second = doc.Deref(children->values[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->ClassName(), QStringLiteral("Ns.Child"));
    // Read through the description borrowed from object 10; a wrong link would lose the member's
    // name or type.
    EXPECT_EQ(second->Member(QStringLiteral("value")).integer, 300);
    EXPECT_EQ(doc.Deref(children->values[0])->Member(QStringLiteral("value")).integer, -300);
}

TEST(NrbfRoundTrip, ByteArrayKeepsItsBytes)
{
    // Includes 0B and 0A, which elsewhere mean the end of the stream and a null. Inside the array
    // they must be taken as data, by length.
    const QByteArray payload = hex("00 FF 10 0B 0A");
    Writer w;
    w.SerializationHeader(1);
    w.ArraySinglePrimitive(1, payload);
    w.MessageEnd();
    const Document doc = Reader::Read(w.Data());
    const Object& root = doc.Root();
    EXPECT_TRUE(root.IsByteArray());
    // Byte arrays keep their content in `bytes` as one block, whereas the Int32 array above has
    // one entry in `values` per element.
    EXPECT_EQ(root.bytes, payload);
}

TEST(NrbfReader, ReportsWhereTheStreamEnds)
{
    const QByteArray stream = stringStream(QStringLiteral("x"));
    // The stream is read from offset 3, behind "abc".
    const QByteArray data = QByteArray("abc") + stream + QByteArray("tail");
    qsizetype end = 0;
    const Document doc = Reader::Read(data, 3, &end);
    EXPECT_EQ(doc.Root().text, QStringLiteral("x"));
    // The end is counted from the start of the data, not of the stream: 17 header bytes, 7 for the
    // string and 1 for the end make 25, so the end is 28, where "tail" begins.
    EXPECT_EQ(end, 3 + stream.size());
    // Without a place to report the end, bytes behind the stream are an error.
    EXPECT_THROW(Reader::Read(QByteArray(stream + "tail")), FormatError);
}

// Point data past a mebibyte (the size where byte counts once ran into the
// item limit) reads back whole.
TEST(NrbfRoundTrip, ByteArrayPastAMebibyteReadsBack)
{
    // One byte more than 1,048,576. The content is undefined until the loop below has filled it.
    QByteArray payload((1 << 20) + 1, Qt::Uninitialized);
    // The cast keeps the low eight bits, so the values run 0, 7, 14 and, at index 37, 259 - 256 =
    // 3. Neighbours always differ, so a dropped or shifted byte shows in the comparison.
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i * 7);
    Writer w;
    w.SerializationHeader(1);
    w.ArraySinglePrimitive(1, payload);
    w.MessageEnd();
    EXPECT_EQ(Reader::Read(w.Data()).Root().bytes, payload);
}
