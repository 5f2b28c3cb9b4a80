/*
 * Checks that records survive the way into JSON text and back, and that reading refuses members of
 * the wrong type. One helper writes a record as compact JSON and the other parses that text into a
 * new record, so comparing texts stands in for comparing records. A typed test puts a list of
 * record classes through this in their new state. The plain tests then fill chosen records, feed
 * in bad members and ask records about their codes, dates, states, linked persons and options.
 */
#include "app/models/CommandRecord.h"
#include "app/models/DataRecord01.h"
#include "app/models/DataRecord02.h"
#include "app/models/DataRecord03.h"
#include "app/models/DataRecord04.h"
#include "app/models/DataRecord05.h"
#include "app/models/DataRecord06.h"
#include "app/models/DataRecord07.h"
#include "app/models/DataRecord08.h"
#include "app/models/DataRecord09.h"
#include "app/models/DataRecord10.h"
#include "app/models/DataRecord11.h"
#include "app/models/DataRecord12.h"
#include "app/models/DataRecord13.h"
#include "app/models/DataRecord14.h"
#include "app/models/DataRecord15.h"
#include "app/models/DataRecord16.h"
#include "app/models/OptionsRecord.h"
#include "app/models/SharedRecord01.h"
#include "app/models/SharedRecord02.h"
#include "app/models/SharedRecord04.h"
#include "app/models/SharedRecord06.h"
#include "app/models/SharedRecord07.h"
#include "app/models/SharedRecord08.h"
#include "app/models/SharedRecord09.h"
#include "app/models/SharedRecord11.h"
#include "app/models/SharedRecord13.h"
#include "app/models/SharedRecord14.h"
#include "app/models/StoredRequest.h"
#include "deployment/CommandRecordTexts.h"
#include "platform/core/Error.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace penmark;
namespace rt = penmark::deployment::records;

namespace {

// QJsonObject keeps its members sorted by name, so the text does not depend on the order in which
// the setters were called.
template<class R>
QByteArray text(const R& record)
{
    return QJsonDocument(record.ToJson()).toJson(QJsonDocument::Compact);
}

// Goes through real bytes instead of handing the QJsonObject straight back, so that number and
// text forms have to survive the parser as well.
template<class R>
R viaJson(const R& record)
{
    return R::FromJson(QJsonDocument::fromJson(text(record)).object());
}

} // namespace

// The fixture is empty and only carries the type parameter. A record class gets the typed test by
// being entered in the list below.
template<class R>
class EveryRecordTest : public ::testing::Test
{
};
using EveryRecord =
    ::testing::Types<CommandRecord, StoredRequest, OptionsRecord, SignatureBoxRecord, SharedRecord01, SharedRecord02,
                     SharedRecord03, SharedRecord04, SharedRecord06, SharedRecord07, SharedRecord08, SharedRecord09,
                     SharedRecord11, SharedRecord12, SharedRecord13, SharedRecord14, SharedRecord16, DataRecord01,
                     DataRecord02, DataRecord03, DataRecord04, DataRecord05, DataRecord06, DataRecord07, DataRecord08,
                     DataRecord09, DataRecord10, DataRecord11, DataRecord12, DataRecord13, DataRecord14, DataRecord15,
                     DataRecord16>;
TYPED_TEST_SUITE(EveryRecordTest, EveryRecord);

TYPED_TEST(EveryRecordTest, NewRecordHasOneMemberPerPropertyAndReadsBack)
{
    const TypeParam record;
    const QJsonObject json = record.ToJson();
    QStringList members = TypeParam::MemberNames();
    // sort() works in place and returns nothing, so the comma expression sorts first and then
    // yields the list. keys() is sorted and free of duplicates, so a missing, surplus or repeated
    // name fails.
    EXPECT_EQ(json.keys(), (members.sort(), members));
    EXPECT_EQ(text(viaJson(record)), text(record));
    // Unknown members are ignored, missing ones keep their defaults.
    EXPECT_EQ(text(TypeParam::FromJson(QJsonObject{{"Unknown", 1}})), text(record));
}

TEST(RecordsTest, NewRecordsHoldDefaults)
{
    const DataRecord01 data;
    // Null, not merely empty: the two are told apart when a record is written and read back.
    EXPECT_TRUE(data.Text1().isNull());
    EXPECT_FALSE(data.Time1().isValid());
    EXPECT_EQ(data.Integer3(), 0);
    EXPECT_FALSE(data.Flag1());

    const OptionsRecord options;
    EXPECT_TRUE(options.Member07());
    EXPECT_EQ(options.Member36(), 20);
    EXPECT_TRUE(options.Member38());
    EXPECT_TRUE(options.Member40());
    EXPECT_EQ(options.Member45(), 30);
    EXPECT_EQ(options.Member46(), 2);
    EXPECT_FALSE(options.Member20() || options.Member29() || options.Member33() || options.Member37()
                 || options.Member39() || options.Member41() || options.Member42() || options.Member43());
    EXPECT_EQ(options.Member15(), 0);
    EXPECT_TRUE(options.LookupA().isNull());
}

TEST(RecordsTest, FilledRecordsReadBackExactly)
{
    DataRecord01 data;
    data.SetText1(QStringLiteral("ä text"));
    // An empty text, unlike a null one, must come back as not null.
    data.SetText2(QStringLiteral(""));
    data.SetTime1(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 123), QTimeZone::utc()));
    data.SetTime2(QDateTime(QDate(1999, 1, 1), QTime(0, 0), QTimeZone(3600)));
    data.SetFlag2(true);
    // These values survive only if integers stay integers all the way. Through a double,
    // 9007199254740993 would come back as 9007199254740992.
    data.SetInteger1(std::numeric_limits<qint64>::max());
    data.SetInteger2(std::numeric_limits<qint64>::min());
    data.SetInteger3(9007199254740993); // not representable as a double
    const DataRecord01 back = viaJson(data);
    EXPECT_EQ(back.Text1(), data.Text1());
    EXPECT_FALSE(back.Text2().isNull());
    EXPECT_EQ(back.Time1(), data.Time1());
    EXPECT_EQ(back.Time2(), data.Time2());
    // QDateTime compares moments, so the equality above would also hold for 1998-12-31 23:00 UTC.
    // The offset needs its own check.
    EXPECT_EQ(back.Time2().offsetFromUtc(), 3600);
    EXPECT_EQ(back.Integer1(), data.Integer1());
    EXPECT_EQ(back.Integer2(), data.Integer2());
    EXPECT_EQ(back.Integer3(), data.Integer3());
    EXPECT_TRUE(back.Flag2());

    DataRecord06 unsignedValues;
    // 4294967295 does not fit a signed 32-bit integer, so a reading through int would lose it.
    unsignedValues.SetUnsigned1(std::numeric_limits<quint32>::max());
    EXPECT_EQ(viaJson(unsignedValues).Unsigned1(), std::numeric_limits<quint32>::max());

    SharedRecord13 request;
    request.SetMember03(QStringLiteral("guid"));
    request.SetMember23(false);
    request.SetState(QString(rt::InitialStateText));
    request.SetMember10(QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc()));
    auto document = std::make_shared<SharedRecord03>();
    document->SetMember01(3);
    document->SetMember13(QStringLiteral("fixed"));
    request.SetRequestDocument(document);
    QList<std::shared_ptr<SharedRecord12>> signers;
    // Both signers get their own person and box, and the differing x values show later whether the
    // order of the list was kept.
    for (int x : {90, 440}) {
        auto signer = std::make_shared<SharedRecord12>();
        auto person = std::make_shared<SharedRecord16>();
        person->SetMember17(QStringLiteral("p%1").arg(x));
        person->SetValues(TextMap{{"role", QString(rt::StateText3)}});
        signer->SetPerson(person);
        auto box = std::make_shared<SignatureBoxRecord>();
        box->SetX(x);
        box->SetY(965);
        box->SetWidth(270);
        box->SetHeight(86);
        signer->SetBox(box);
        signers.append(signer);
    }
    request.SetSigners(signers);
    const SharedRecord13 requestBack = viaJson(request);
    // Equal texts cannot reveal a member that ToJson leaves out, since it would be missing on both
    // sides. The single values are therefore checked as well.
    EXPECT_EQ(text(requestBack), text(request));
    // Stops the test here when the list is absent or short, because the lines below dereference it
    // and index into it.
    ASSERT_TRUE(requestBack.Signers().has_value());
    ASSERT_EQ(requestBack.Signers()->size(), 2);
    EXPECT_EQ(requestBack.Signers()->at(1)->Box()->X(), 440);
    EXPECT_TRUE(requestBack.Signers()->at(0)->Person()->IsState3("role"));
    // An optional flag has three states: an explicit false must not come back as unset, nor an
    // unset one as false.
    EXPECT_EQ(requestBack.Member23(), std::optional<bool>(false));
    EXPECT_FALSE(requestBack.Member19().has_value());
    EXPECT_EQ(requestBack.RequestDocument()->Member13(), "fixed");

    CommandRecord command;
    command.SetName(QStringLiteral("Query"));
    command.SetData(QJsonObject{{"Page", 2}});
    // Data stands before Name although the name was set first, because members are written in
    // sorted order.
    EXPECT_EQ(text(command), QByteArray(R"({"Data":{"Page":2},"Name":"Query"})"));
    // Text that happens to be JSON stays a text. Were it parsed into an object on the way,
    // toString() would give an empty text.
    command.SetData(QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(viaJson(command).Data().toString(), "{\"a\":1}");
}

TEST(RecordsTest, MembersOfTheWrongTypeAreRefused)
{
    // All of these are well-formed JSON, so the refusal comes from FromJson and not from the
    // parser. A text that failed to parse would give an empty object, which is accepted with
    // defaults. Nothing is converted: neither "12" to a number nor "true" to a flag, and 1.5 is
    // not cut to 1.
    const QByteArray cases[] = {
        R"({"Text1": 5})",
        R"({"Time1": "yesterday"})",
        R"({"Integer1": "12"})",
        R"({"Integer1": 1.5})",
        R"({"Flag1": "true"})",
    };
    for (const QByteArray& json : cases)
        EXPECT_THROW(DataRecord01::FromJson(QJsonDocument::fromJson(json).object()), Error) << json.constData();
    // This -1 and the 4294967296 below, which is 2^32, lie just outside the range of an unsigned
    // 32-bit integer.
    EXPECT_THROW(DataRecord07::FromJson(QJsonObject{{"Unsigned1", -1}}), Error);
    EXPECT_THROW(DataRecord14::FromJson(QJsonObject{{"Number1", 4294967296.0}}), Error);
    EXPECT_THROW(SharedRecord12::FromJson(QJsonObject{{"Box", "not an object"}}), Error);
}

// A null code has no parts at all, while an empty one has a single empty part. Empty parts are
// kept, so "a##b" gives three. HasCode is true for the codes here that contain a '#', even for "#"
// alone, whose two parts are both empty.
TEST(RecordsTest, CodeAndDateTexts)
{
    const struct
    {
        QString code;
        std::optional<QStringList> parts;
        bool has;
    } cases[] = {
        {QString(), std::nullopt, false},
        {QString(""), QStringList{""}, false},
        {"#", QStringList{"", ""}, true},
        {"a#b", QStringList{"a", "b"}, true},
        {"a#", QStringList{"a", ""}, true},
        {"a##b", QStringList{"a", "", "b"}, true},
    };
    for (const auto& c : cases) {
        // A new record for each case, so that no code carries over from the case before.
        SharedRecord03 record;
        record.SetCode(c.code);
        EXPECT_EQ(record.CodeParts(), c.parts) << c.code.toStdString();
        EXPECT_EQ(record.HasCode(), c.has) << c.code.toStdString();
    }

    SharedRecord03 dated;
    EXPECT_TRUE(dated.Date1Text().isNull());
    dated.SetDate1(QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
    // This text carries the time to the minute, while DateBText below gives the day alone for the
    // same moment. Without a date the text is null.
    EXPECT_EQ(dated.Date1Text(), "2024-05-01 14:30");

    SharedRecord11 entry;
    EXPECT_TRUE(entry.DateAText().isNull());
    entry.SetDateB(QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
    EXPECT_EQ(entry.DateBText(), "2024-05-01");
}

TEST(RecordsTest, StateTests)
{
    SharedRecord11 entry;
    // A new entry has no state text and must match none of the tests.
    EXPECT_FALSE(entry.IsState1() || entry.IsState2() || entry.IsState3() || entry.IsState4());
    entry.SetState(QString(rt::StateText2));
    EXPECT_TRUE(entry.IsState2());
    EXPECT_FALSE(entry.IsState1() || entry.IsState3() || entry.IsState4());

    SharedRecord13 request;
    request.SetState(QString(rt::StateText5));
    EXPECT_TRUE(request.IsState5());
    request.SetState(QString(rt::InitialStateText));
    // The initial state is a state of its own and must not be taken for one of these four.
    EXPECT_FALSE(request.IsState5() || request.IsState2() || request.IsState3() || request.IsState4());

    SharedRecord16 person;
    EXPECT_FALSE(person.HasValue("k", QString(rt::StateText3)));
    person.SetValues(TextMap{{"k", QString(rt::StateText3)}, {"n", QString()}});
    EXPECT_TRUE(person.IsState3("k"));
    EXPECT_FALSE(person.IsState5("k") || person.IsState6("k") || person.IsState2("k") || person.IsState4("k"));
    EXPECT_FALSE(person.IsState3("other"));
    // A key stored with a null value does not count as having that value, even when null is what
    // is asked for.
    EXPECT_FALSE(person.HasValue("n", QString()));

    SharedRecord12 signer;
    // Without a person the linked texts are null; there is no need to test for the person first.
    EXPECT_TRUE(signer.LinkedCode().isNull());
    EXPECT_TRUE(signer.LinkedText().isNull());
    auto linked = std::make_shared<SharedRecord16>();
    linked->SetMember13(QStringLiteral("Jane"));
    linked->SetMember17(QStringLiteral("ab12"));
    signer.SetPerson(linked);
    EXPECT_EQ(signer.LinkedText(), "Jane");
    // The linked code is given in upper case, "ab12" as "AB12", while the linked text is passed on
    // unchanged.
    EXPECT_EQ(signer.LinkedCode(), "AB12");
}

TEST(RecordsTest, OptionLookups)
{
    OptionsRecord options;
    auto item = [](const char* text, const char* kind) {
        auto i = std::make_shared<OptionItem>();
        i->SetText(QString::fromLatin1(text));
        // Without a kind the item's kind stays unset, which gives the lookups an item they have to
        // pass over.
        if (kind)
            i->SetItemKind(QString::fromLatin1(kind));
        return i;
    };
    options.SetOptionItems(QList<std::shared_ptr<OptionItem>>{item("none", nullptr), item("first", "KindA"),
                                                              item("second", "KindA"), item("b", "KindB")});
    // The first item of the kind wins: "none" has no kind and is skipped, and "second" comes too
    // late.
    EXPECT_EQ(options.LookupA(), "first");
    EXPECT_EQ(options.LookupB(), "b");
    options.SetOptionItems(QList<std::shared_ptr<OptionItem>>{item("x", "kinda")});
    // The kind is compared with regard to case, so "kinda" is no match, and a failed lookup gives
    // a null text.
    EXPECT_TRUE(options.LookupA().isNull());
}
