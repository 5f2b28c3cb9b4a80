/*
 * Checks how DataContractJson turns records into JSON and back, using the sample record classes.
 * Expected objects are parsed from literals and compared as QJsonObject, so member order and
 * spacing in the literals do not matter. When reading, a __type member selects a derived class
 * from the ContractRegistry that the caller passes. Error messages are compared word for word, so
 * a changed wording has to be changed here too.
 */
#include "platform/soap/DataContractJson.h"

#include "platform/core/Error.h"
#include "SampleRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>

using namespace penmark;
using penmark::soap::DataContractJson;
using penmark::test::SampleItem;
using penmark::test::SampleRecord;
using penmark::test::SpecialItem;

namespace {

// Text that does not parse gives an empty object, so a typing mistake in an expected literal shows
// up as a failed comparison.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(DataContractJson, WritesEveryKind)
{
    SampleRecord record;
    // An empty string is not a null one: this is written as "", while the unset Name of the list
    // item is written as null.
    record.SetText(QStringLiteral(""));
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end. The three bytes 00 01 02 become the Base64 text AAEC.
    record.SetBytes(QByteArray("\x00\x01\x02", 3));
    record.SetNumber(-7);
    record.SetFlag(true);
    // JSON numbers cannot express NaN, so it travels as the text "NaN".
    record.SetSingle(std::nanf(""));
    record.SetReal(0.1);
    // A tick is 100 nanoseconds, so the final 5000000 ticks are the half second in 14:30:15.5. The
    // Utc kind adds the Z.
    record.SetWhen(soap::DateTime(638452458155000000, soap::DateTimeKind::Utc));
    // One tick after the start of year 1 gives the fraction .0000001, and without a given kind the
    // text has no suffix.
    record.SetMaybeWhen(soap::DateTime(1));
    record.SetChoice(test::SampleEnum::First);
    auto items = std::make_shared<soap::RecordList<SampleItem>>();
    items->append(std::make_shared<SampleItem>());
    items->append(nullptr);
    record.SetItems(items);

    // MaybeNumber and Item were never set and are still written, as null. The enum is written as
    // its number.
    const QJsonObject expected = object(R"({
        "Text": "", "Bytes": "AAEC", "Number": -7, "Flag": true, "Single": "NaN", "Real": 0.1,
        "When": "2024-03-05T14:30:15.5Z", "MaybeWhen": "0001-01-01T00:00:00.0000001",
        "MaybeNumber": null, "Choice": 1, "Item": null,
        "Items": [{"Name": null, "Count": 0}, null]})");
    EXPECT_EQ(DataContractJson::ToJson(record), expected);

    // The round trip is compared as JSON because NaN never equals itself. The checks below cover
    // what that comparison does not say directly.
    const auto back = DataContractJson::FromJson<SampleRecord>(expected);
    EXPECT_EQ(DataContractJson::ToJson(*back), expected);
    EXPECT_FALSE(back->Text().isNull());
    EXPECT_TRUE(std::isnan(back->Single()));
    EXPECT_EQ(back->When().Kind(), soap::DateTimeKind::Utc);
    ASSERT_EQ(back->Items()->size(), 2);
    // A null entry keeps its place in the list and is not dropped.
    EXPECT_EQ(back->Items()->at(1), nullptr);
}

TEST(DataContractJson, IgnoresUnknownMembersAndKeepsDefaultsForMissingOnes)
{
    // Other is no member of the record and its array value is skipped whole. Real takes the text
    // "-INF" as negative infinity.
    const auto record = DataContractJson::FromJsonText<SampleRecord>(R"({"Other": [1, 2], "Number": 5, "Real": "-INF"})");
    EXPECT_EQ(record->Number(), 5);
    EXPECT_EQ(record->Real(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(record->Text().isNull());
    EXPECT_EQ(record->Item(), nullptr);
    // A JSON null at the root gives a null pointer, not a record with default values.
    EXPECT_EQ(DataContractJson::FromJsonText<SampleRecord>("null"), nullptr);
}

TEST(DataContractJson, NamesTheClassOfADerivedRecordInABaseSlot)
{
    SampleRecord record;
    auto special = std::make_shared<SpecialItem>();
    special->SetName(QStringLiteral("n"));
    special->SetExtra(QStringLiteral("e"));
    // The same object goes into a single member and into a list, because both are typed as the
    // base class SampleItem.
    record.SetItem(special);
    auto items = std::make_shared<soap::RecordList<SampleItem>>();
    items->append(std::make_shared<SampleItem>());
    items->append(special);
    record.SetItems(items);

    const QJsonObject json = DataContractJson::ToJson(record);
    // The type name is the class name, then ":#", then the namespace of the contract.
    const QJsonObject expectedItem = object(R"({"__type": "SpecialItem:#urn:test:special",
                                                "Name": "n", "Count": 0, "Extra": "e"})");
    EXPECT_EQ(json.value(u"Item").toObject(), expectedItem);
    // A plain SampleItem in a SampleItem slot gets no __type. The name is written only where the
    // class differs from the declared one.
    EXPECT_EQ(json.value(u"Items").toArray().at(0).toObject(), object(R"({"Name": null, "Count": 0})"));
    EXPECT_EQ(json.value(u"Items").toArray().at(1).toObject(), expectedItem);

    // The registry is what lets the reader create SpecialItem from its name. Without it the same
    // object is refused, as the next test shows.
    const auto back = DataContractJson::FromJson<SampleRecord>(json, &test::SampleContracts());
    const auto item = std::dynamic_pointer_cast<SpecialItem>(back->Item());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Extra(), QStringLiteral("e"));
    // Comparing addresses checks the exact class: each class has its own Description object, so a
    // SpecialItem could not pass here as a SampleItem.
    EXPECT_EQ(&back->Items()->at(0)->ContractType(), &SampleItem::Description());
    EXPECT_EQ(&back->Items()->at(1)->ContractType(), &SpecialItem::Description());
    EXPECT_EQ(DataContractJson::ToJson(*back), json);
}

TEST(DataContractJson, RefusesATypeNameItCannotCreateInTheSlot)
{
    // The cases are an unknown name, a real name without a registry, a real name with the wrong
    // namespace, and a known class that does not derive from the slot's class. Only the last gets
    // the message that names the class without its namespace.
    const struct {
        const char* json;
        const soap::ContractRegistry* known;
        const char* message;
    } cases[] = {
        {R"({"Item": {"__type": "Unknown:#urn:test"}})", &test::SampleContracts(),
         "An object in a SampleItem member names the type \"Unknown:#urn:test\", which is not a known contract class."},
        {R"({"Item": {"__type": "SpecialItem:#urn:test:special"}})", nullptr,
         "An object in a SampleItem member names the type \"SpecialItem:#urn:test:special\", which is not a known "
         "contract class."},
        {R"({"Item": {"__type": "SpecialItem:#urn:test"}})", &test::SampleContracts(),
         "An object in a SampleItem member names the type \"SpecialItem:#urn:test\", which is not a known contract "
         "class."},
        {R"({"Items": [{"__type": "SampleRecord:#urn:test"}]})", &test::SampleContracts(),
         "An object in a SampleItem member names the contract class SampleRecord, which is not a SampleItem."},
    };
    for (const auto& c : cases) {
        try {
            DataContractJson::FromJsonText<SampleRecord>(c.json, c.known);
            // Without this line a case that raises no error would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(DataContractJson, NamesTheMemberOfAValueOfTheWrongType)
{
    // Values are not converted between types: 1.5 is not rounded and the text "true" is no
    // boolean. 3000000000 is a whole number but exceeds the 32-bit maximum of 2147483647. For a
    // nested value the message names the innermost class, as with Count of SampleItem.
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"Number": 1.5})", "The member Number of SampleRecord holds 1.5, which is not a 32-bit integer."},
        {R"({"Number": 3000000000})", "The member Number of SampleRecord holds 3000000000, which is not a 32-bit integer."},
        {R"({"Text": 5})", "The member Text of SampleRecord holds 5, which is not a text."},
        {R"({"Flag": "true"})", "The member Flag of SampleRecord holds \"true\", which is not a boolean."},
        {R"({"Bytes": "**"})", "The member Bytes of SampleRecord holds \"**\", which is not Base64 text."},
        {R"({"When": "soon"})", "The member When of SampleRecord holds \"soon\", which is not a date-time text."},
        {R"({"Single": "many"})", "The member Single of SampleRecord holds \"many\", which is not a number."},
        {R"({"Item": [1]})", "The member Item of SampleRecord holds [1], which is not an object."},
        {R"({"Items": [{"Count": "x"}]})", "The member Count of SampleItem holds \"x\", which is not a 32-bit integer."},
    };
    for (const auto& c : cases) {
        try {
            DataContractJson::FromJsonText<SampleRecord>(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
    // Text that breaks off and a root that is an array both raise an error instead of giving an
    // empty record.
    EXPECT_THROW(DataContractJson::FromJsonText<SampleRecord>("{\"Number\": "), Error);
    EXPECT_THROW(DataContractJson::FromJsonText<SampleRecord>("[1]"), Error);
}

} // namespace
