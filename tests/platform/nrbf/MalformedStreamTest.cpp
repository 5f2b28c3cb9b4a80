// The reader refuses anything that is not a well-formed stream, without
// reading outside the data or committing memory to claimed sizes.
#include "platform/nrbf/FormatError.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"

#include <gtest/gtest.h>

using namespace penmark::nrbf;

namespace {

// Spaces only group the fields for reading. Numbers are little-endian, so 01000000 is 1.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Names object 1 as the root, which is why most records below carry the id 01000000.
const char* const Header = "00 01000000 FFFFFFFF 01000000 00000000";

// Adds no end record; each case brings its own closing 0B.
QByteArray stream(const char* records)
{
    return hex(Header) + hex(records);
}

// A small but complete stream: a class with a string and a reference to an
// object array holding a null run.
QByteArray validStream()
{
    Writer w;
    w.SerializationHeader(1);
    w.BinaryLibrary(2, QStringLiteral("L"));
    // The values of both members follow in this order: the string in place, then a reference to
    // array 4, which is written only after the class is complete.
    w.ClassWithMembersAndTypes(1, QStringLiteral("C"),
        {{QStringLiteral("s"), MemberType::String()}, {QStringLiteral("a"), MemberType::ObjectArray()}}, 2);
    w.BinaryObjectString(3, QStringLiteral("text"));
    w.MemberReference(4);
    w.ArraySingleObject(4, 3);
    w.ObjectNullMultiple(3);
    w.MessageEnd();
    return w.TakeData();
}

} // namespace

TEST(NrbfReader, EveryTruncationIsRefused)
{
    const QByteArray data = validStream();
    // Shows that the uncut stream is accepted, so the failures below come from the cut alone.
    ASSERT_NO_THROW(Reader::Read(data));
    // Runs from the empty stream to one that lacks just its last byte, the end record, so even a
    // stream whose objects are all complete is refused without it.
    for (qsizetype cut = 0; cut < data.size(); ++cut)
        EXPECT_THROW(Reader::Read(data.left(cut)), FormatError) << "cut at " << cut;
}

// Some of the sizes spelled out: in the null run case an array of 2 gets a run of 3; FFFFFFFF7F is
// a length of 35 one-bits; 00002000 is 2,097,152 items, claimed by a run of five bytes; FFFFFF7F
// claims 2,147,483,647 bytes where three follow; rank 21000000 is 33.
TEST(NrbfReader, MalformedRecordsAreRefused)
{
    const struct
    {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"no header", hex("06 01000000 00 0B")},
        {"version 2.0", hex("00 01000000 FFFFFFFF 02000000 00000000 0B")},
        {"unknown record type", stream("13 0B")},
        {"method call", stream("15 0B")},
        {"root missing", stream("06 02000000 00 0B")},
        {"reference at top level", stream("09 01000000 0B")},
        {"dangling reference", stream("10 01000000 01000000 09 07000000 0B")},
        {"duplicate object id", stream("06 01000000 00 06 01000000 00 0B")},
        {"negative array length", stream("10 01000000 FFFFFFFF 0B")},
        {"null run beyond its array", stream("10 01000000 02000000 0D03 0B")},
        {"empty null run", stream("10 01000000 02000000 0D00 0B")},
        {"null run as a member", stream("04 01000000 01 43 01000000 01 61 02 0D02 0B")},
        {"class of an undeclared library", stream("05 01000000 01 43 00000000 07000000 0B")},
        {"metadata not seen before", stream("01 01000000 05000000 0B")},
        {"unknown member type", stream("04 01000000 01 43 01000000 01 61 09 0B")},
        {"unknown primitive type", stream("0F 01000000 01000000 04 00 0B")},
        {"primitive array of strings", stream("0F 01000000 01000000 12 00 0B")},
        {"text length beyond 31 bits", stream("06 01000000 FFFFFFFF7F 0B")},
        {"text that is not UTF-8", stream("06 01000000 02 C328 0B")},
        {"char that is not UTF-8", stream("0F 01000000 01000000 03 FF 0B")},
        {"array item count beyond the limit", stream("10 01000000 00002000 0E 00002000 0B")},
        {"byte array longer than its data", stream("0F 01000000 FFFFFF7F 02 000102 0B")},
        {"rank beyond 32", stream("07 01000000 00 21000000 0B")},
    };
    // Only the exception type is compared, so a new case should be well formed except for the one
    // fault it names, or it may be refused for another reason.
    for (const auto& c : cases)
        EXPECT_THROW(Reader::Read(c.data), FormatError) << c.what;
}

TEST(NrbfReader, NestingBeyondTheLimitIsRefused)
{
    // Object arrays each holding the next one in place.
    auto nested = [](int depth) {
        QByteArray data = hex(Header);
        // Each level is an array of length 1 with its depth as id. The id is one hex byte plus
        // three zero bytes, so level 10 becomes 0A 000000 and the helper works up to a depth of
        // 255.
        for (int i = 1; i <= depth; ++i)
            data += hex("10") + QByteArray::fromHex(QByteArray::number(i, 16).rightJustified(2, '0')) + hex("000000 01000000");
        // The innermost array holds a null, then the stream ends.
        data += hex("0A 0B");
        return data;
    };
    ReadLimits limits;
    limits.maxDepth = 8;
    EXPECT_NO_THROW(Reader::Read(nested(8), 0, nullptr, limits));
    // Depths 8 and 10 lie on either side of the limit; how 9 is treated is not fixed here.
    EXPECT_THROW(Reader::Read(nested(10), 0, nullptr, limits), FormatError);
}

// The item limit bounds what runs of nulls claim beyond the stream's own
// bytes; the byte limit bounds byte arrays alone.
TEST(NrbfReader, LimitsBoundWhatTheDataDoesNotHold)
{
    // The same nulls in two encodings: 200 take 200 bytes one by one but only two as a run.
    auto objectArray = [](int count, bool asOneRun) {
        Writer w;
        w.SerializationHeader(1);
        w.ArraySingleObject(1, count);
        if (asOneRun) {
            w.ObjectNullMultiple(count);
        } else {
            for (int i = 0; i < count; ++i)
                w.ObjectNull();
        }
        w.MessageEnd();
        return w.TakeData();
    };
    auto byteArray = [](int count) {
        Writer w;
        w.SerializationHeader(1);
        w.ArraySinglePrimitive(1, QByteArray(count, 'x'));
        w.MessageEnd();
        return w.TakeData();
    };
    // A run of 30 passes although maxItems is 16: its stream has 17 header bytes, 9 for the array,
    // 2 for the run and 1 for the end, 29 in all, so it claims 1 more than the data holds. A run
    // of 200 in the same 29 bytes claims 171 more. The array of 64 bytes shows that maxItems does
    // not apply to byte arrays.
    ReadLimits small;
    small.maxItems = 16;
    small.maxBytes = 64;
    const struct
    {
        const char* what;
        QByteArray data;
        bool accepted;
    } cases[] = {
        {"nulls written one by one", objectArray(200, false), true},
        {"a run of nulls within the limit", objectArray(30, true), true},
        {"a run of nulls beyond the limit", objectArray(200, true), false},
        {"a byte array at the byte limit", byteArray(64), true},
        {"a byte array beyond the byte limit", byteArray(65), false},
    };
    for (const auto& c : cases) {
        if (c.accepted)
            EXPECT_NO_THROW(Reader::Read(c.data, 0, nullptr, small)) << c.what;
        else
            EXPECT_THROW(Reader::Read(c.data, 0, nullptr, small), FormatError) << c.what;
    }
}
