/*
 * Checks how DataContractXml writes records as XML and reads them back. Expected documents are
 * indented literals that CompactXml brings into the form ToXmlText produces, and they are compared
 * as text, so element order, prefixes and namespace declarations all count when writing. Reading
 * is looser: it accepts another order, unknown elements and missing ones. A derived class is named
 * by i:type and is created through the ContractRegistry that the caller passes to FromXml.
 */
#include "platform/soap/DataContractXml.h"

#include "platform/core/Error.h"
#include "SampleRecords.h"

#include <QRegularExpression>

#include <gmock/gmock.h>
#include "support/GoldenXml.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace penmark;
using penmark::soap::DataContractXml;
using penmark::test::SampleItem;
using penmark::test::SampleRecord;
using penmark::test::SpecialItem;

namespace {


// Takes literals written in the tests. Both overloads pass no registry, so a document that names a
// derived class has to go through FromXml directly.
std::shared_ptr<SampleRecord> read(const QString& xml)
{
    return DataContractXml::FromXml<SampleRecord>(xml.toUtf8());
}

// Takes the std::string that CompactXml and ToXmlText return.
std::shared_ptr<SampleRecord> read(const std::string& xml)
{
    return DataContractXml::FromXml<SampleRecord>(QByteArray::fromStdString(xml));
}

// Serves both as the expected output and as the input for reading. It holds the pairs that are
// easily confused: MaybeWhen is nil while MaybeNumber is a present 0, and the Name of Item is
// empty while the second list entry is nil.
const char* const FullSample = R"(
<SampleRecord xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Text>a &lt;b&gt; &amp; &quot;c&quot;</Text>
  <Bytes>AAEC</Bytes>
  <Number>-7</Number>
  <Flag>true</Flag>
  <Single>NaN</Single>
  <Real>-INF</Real>
  <When>2024-03-05T14:30:15.5Z</When>
  <MaybeWhen i:nil="true"/>
  <MaybeNumber>0</MaybeNumber>
  <Choice>2</Choice>
  <Item><Name></Name><Count>3</Count></Item>
  <Items>
    <SampleItem><Name>x</Name><Count>1</Count></SampleItem>
    <SampleItem i:nil="true"/>
  </Items>
</SampleRecord>)";

TEST(DataContractXml, WritesAndReadsEveryKind)
{
    auto record = std::make_shared<SampleRecord>();
    record->SetText(QStringLiteral("a <b> & \"c\""));
    // The length is passed because the first byte is zero and would end a C string. The bytes 00
    // 01 02 give AAEC.
    record->SetBytes(QByteArray("\x00\x01\x02", 3));
    record->SetNumber(-7);
    record->SetFlag(true);
    record->SetSingle(std::nanf(""));
    record->SetReal(-std::numeric_limits<double>::infinity());
    // The last 5000000 ticks of 100 nanoseconds make the half second in 14:30:15.5, and the Utc
    // kind gives the Z.
    record->SetWhen(soap::DateTime(638452458155000000, soap::DateTimeKind::Utc));
    // Zero is set on purpose: an optional that holds 0 must be written as 0 and not as nil.
    record->SetMaybeNumber(0);
    record->SetChoice(test::SampleEnum::Second);
    auto item = std::make_shared<SampleItem>();
    // Sets an empty, non-null name, which must come out as an empty element without i:nil.
    item->SetName(QStringLiteral(""));
    item->SetCount(3);
    record->SetItem(item);
    auto items = std::make_shared<soap::RecordList<SampleItem>>();
    auto first = std::make_shared<SampleItem>();
    first->SetName(QStringLiteral("x"));
    first->SetCount(1);
    items->append(first);
    // A null entry is written as a SampleItem element marked nil, so the list keeps its length and
    // order.
    items->append(nullptr);
    record->SetItems(items);

    EXPECT_EQ(test::ToXmlText(*record), test::CompactXml(FullSample));

    const auto back = read(test::CompactXml(FullSample));
    EXPECT_EQ(back->Text(), record->Text());
    EXPECT_EQ(back->Bytes(), record->Bytes());
    // NaN compares unequal to itself, so it needs isnan instead of a comparison with the original.
    EXPECT_TRUE(std::isnan(back->Single()));
    EXPECT_EQ(back->When(), record->When());
    EXPECT_FALSE(back->MaybeWhen().has_value());
    // Comparing with an optional tells a value of 0 from a missing one; a plain comparison with 0
    // would not state that difference.
    EXPECT_EQ(back->MaybeNumber(), std::optional<qint32>(0));
    EXPECT_EQ(back->Choice(), test::SampleEnum::Second);
    ASSERT_TRUE(back->Item());
    EXPECT_FALSE(back->Item()->Name().isNull()); // empty, not nil
    EXPECT_TRUE(back->Item()->Name().isEmpty());
    ASSERT_TRUE(back->Items());
    ASSERT_EQ(back->Items()->size(), 2);
    EXPECT_EQ(back->Items()->at(0)->Name(), QStringLiteral("x"));
    EXPECT_EQ(back->Items()->at(1), nullptr);
    // Writing the record again covers the members that are not compared one by one above, such as
    // Number, Flag and Real.
    EXPECT_EQ(test::ToXmlText(*back), test::CompactXml(FullSample));
}

TEST(DataContractXml, WritesNullMembersAsNilAndReadsThemBack)
{
    // The output of a record nobody has filled. Strings, bytes, optionals, records and lists are
    // nil, while plain values are written with their defaults. When has no missing state and shows
    // zero ticks, the first moment of year 1.
    const char* const golden = R"(
<SampleRecord xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Text i:nil="true"/><Bytes i:nil="true"/><Number>0</Number><Flag>false</Flag><Single>0</Single><Real>0</Real>
  <When>0001-01-01T00:00:00</When><MaybeWhen i:nil="true"/><MaybeNumber i:nil="true"/><Choice>0</Choice>
  <Item i:nil="true"/><Items i:nil="true"/>
</SampleRecord>)";
    EXPECT_EQ(test::ToXmlText(SampleRecord()), test::CompactXml(golden));

    const auto back = read(test::CompactXml(golden));
    // Nil must come back as null. An empty string here would be written as an empty element the
    // next time and change the document.
    EXPECT_TRUE(back->Text().isNull());
    EXPECT_TRUE(back->Bytes().isNull());
    EXPECT_EQ(back->Item(), nullptr);
    EXPECT_EQ(back->Items(), nullptr);
}

TEST(DataContractXml, SkipsUnknownElementsAndKeepsDefaultsForMissingOnes)
{
    // The root name is not checked, so Anything is read as a SampleRecord. Extra is unknown to
    // SampleItem and is skipped inside the nested record as well.
    const auto record = read(QStringLiteral(R"(<?xml version="1.0"?>
        <Anything xmlns="urn:test">
          <Unknown><Number>5</Number><Deeper><X/></Deeper></Unknown>
          <Number>12</Number>
          <Text>later</Text>
          <Item><Extra>1</Extra><Count>4</Count></Item>
        </Anything>)"));
    // The Number of 5 lies inside Unknown. It must be skipped with the whole subtree, or it could
    // be taken for the member of the record.
    EXPECT_EQ(record->Number(), 12);
    EXPECT_EQ(record->Text(), QStringLiteral("later")); // order does not matter
    EXPECT_EQ(record->Item()->Count(), 4);
    EXPECT_TRUE(record->Item()->Name().isNull());
    EXPECT_TRUE(record->Bytes().isNull());
    EXPECT_FALSE(record->MaybeNumber().has_value());
    EXPECT_EQ(record->Items(), nullptr);
}

TEST(DataContractXml, ReadsANilRootAsNull)
{
    // The nil mark alone decides: the root has no urn:test namespace here and still gives a null
    // pointer.
    EXPECT_EQ(read(QStringLiteral(R"(<SampleRecord xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil="true"/>)")),
              nullptr);

    soap::XmlWriter writer;
    // The caller supplies the element name and namespace, since a null record has no class to take
    // them from. The i prefix is declared on this element because it is the outermost one.
    DataContractXml::WriteElement(writer, u"request", u"urn:test", nullptr);
    EXPECT_EQ(writer.Data(), R"(<request xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil="true"/>)");
}

TEST(DataContractXml, NamesTheElementOfAValueOfTheWrongType)
{
    // 4294967296 is 2 to the power of 32 and would become 0 if it were cut to 32 bits. An empty
    // Real is an error and not 0, and a decimal comma is refused. The enum is read by number, so
    // its name Second fails as an xs:int. The last case shows that nil is accepted only where a
    // value can be missing.
    const struct {
        const char* xml;
        const char* message;
    } cases[] = {
        {"<Number>twelve</Number>", "The element Number of SampleRecord holds \"twelve\", which is not a valid xs:int."},
        {"<Number>4294967296</Number>", "The element Number of SampleRecord holds \"4294967296\", which is not a valid xs:int."},
        {"<Flag>yes</Flag>", "The element Flag of SampleRecord holds \"yes\", which is not a valid xs:boolean."},
        {"<Single>1,5</Single>", "The element Single of SampleRecord holds \"1,5\", which is not a valid xs:float."},
        {"<Real></Real>", "The element Real of SampleRecord holds \"\", which is not a valid xs:double."},
        {"<Bytes>**</Bytes>", "The element Bytes of SampleRecord holds \"**\", which is not a valid xs:base64Binary."},
        {"<When>yesterday</When>", "The element When of SampleRecord holds \"yesterday\", which is not a valid xs:dateTime."},
        {"<MaybeNumber>1.5</MaybeNumber>", "The element MaybeNumber of SampleRecord holds \"1.5\", which is not a valid xs:int."},
        {"<Choice>Second</Choice>", "The element Choice of SampleRecord holds \"Second\", which is not a valid xs:int."},
        {"<Items><SampleItem><Count>x</Count></SampleItem></Items>",
         "The element Count of SampleItem holds \"x\", which is not a valid xs:int."},
        {"<Number i:nil=\"true\"/>", "The element Number of SampleRecord is marked nil, but its value cannot be missing."},
    };
    for (const auto& c : cases) {
        // Every fragment is placed in a root that declares the i prefix, which the case with i:nil
        // needs to be well formed.
        const QString xml = QStringLiteral("<SampleRecord xmlns=\"urn:test\" "
                                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">")
                            + QString::fromUtf8(c.xml) + QStringLiteral("</SampleRecord>");
        try {
            read(xml);
            // Reached only when reading succeeds. Without it such a case would pass silently.
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(DataContractXml, KeepsCarriageReturnsThroughAConformingReader)
{
    // A raw CR would reach any reader as LF (CR LF as a single LF).
    const struct {
        QString text;
        // The expected content of the Text element. Each CR becomes the character reference &#xD;,
        // which line-end handling leaves alone, while LF stays as it is. So CR LF turns into the
        // reference followed by a raw line feed.
        const char* written;
    } cases[] = {
        {QStringLiteral("a\r\nb"), "a&#xD;\nb"},
        {QStringLiteral("\r"), "&#xD;"},
        {QStringLiteral("x\r\ry\r"), "x&#xD;&#xD;y&#xD;"},
        {QStringLiteral("no return\n"), "no return\n"},
    };
    for (const auto& c : cases) {
        SampleRecord record;
        record.SetText(c.text);
        const std::string xml = test::ToXmlText(record);
        // Searching with both tags around the content makes sure that the whole text matches and
        // not only a part of it.
        EXPECT_NE(xml.find(std::string("<Text>") + c.written + "</Text>"), std::string::npos) << xml;
        EXPECT_EQ(read(xml)->Text(), c.text) << xml;
    }
}

// A record of a derived class in slots typed as its base: a property and a
// list item. The derived class lives in another namespace, so its name is
// written with a prefix.
const char* const DerivedSample = R"(
<SampleRecord xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Text i:nil="true"/><Bytes i:nil="true"/><Number>0</Number><Flag>false</Flag><Single>0</Single><Real>0</Real>
  <When>0001-01-01T00:00:00</When><MaybeWhen i:nil="true"/><MaybeNumber i:nil="true"/><Choice>0</Choice>
  <Item xmlns:t="urn:test:special" i:type="t:SpecialItem">
    <Name>n</Name><Count>2</Count><Extra xmlns="urn:test:special">e</Extra>
  </Item>
  <Items>
    <SampleItem><Name>plain</Name><Count>1</Count></SampleItem>
    <SampleItem xmlns:t="urn:test:special" i:type="t:SpecialItem">
      <Name>x</Name><Count>3</Count><Extra xmlns="urn:test:special" i:nil="true"/>
    </SampleItem>
  </Items>
</SampleRecord>)";

// A null extra is written as a nil Extra element, and an empty one would be written as an empty
// element. The list item in DerivedSample relies on passing QString() for this.
std::shared_ptr<SpecialItem> special(const char* name, qint32 count, const QString& extra)
{
    auto item = std::make_shared<SpecialItem>();
    item->SetName(QString::fromUtf8(name));
    item->SetCount(count);
    item->SetExtra(extra);
    return item;
}

TEST(DataContractXml, WritesAndReadsADerivedRecordInABaseSlot)
{
    SampleRecord record;
    record.SetItem(special("n", 2, QStringLiteral("e")));
    auto items = std::make_shared<soap::RecordList<SampleItem>>();
    auto plain = std::make_shared<SampleItem>();
    plain->SetName(QStringLiteral("plain"));
    plain->SetCount(1);
    items->append(plain);
    // The null Extra still belongs to the output: the element appears, marked nil, in the
    // namespace of the derived class.
    items->append(special("x", 3, QString()));
    record.SetItems(items);
    // The element keeps the name of its slot, Item or SampleItem, and only i:type tells the real
    // class. The plain item carries no i:type, because its class is the declared one.
    EXPECT_EQ(test::ToXmlText(record), test::CompactXml(DerivedSample));

    // The registry is needed to turn t:SpecialItem into an object. The read helpers above pass
    // none and could not read this document.
    const auto back = DataContractXml::FromXml<SampleRecord>(QByteArray::fromStdString(test::CompactXml(DerivedSample)),
                                                             &test::SampleContracts());
    const auto item = std::dynamic_pointer_cast<SpecialItem>(back->Item());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Extra(), QStringLiteral("e"));
    EXPECT_EQ(item->Count(), 2);
    ASSERT_EQ(back->Items()->size(), 2);
    // Each class has one Description, so equal addresses prove the exact class. A dynamic cast to
    // SampleItem would succeed for a SpecialItem too.
    EXPECT_EQ(&back->Items()->at(0)->ContractType(), &SampleItem::Description());
    EXPECT_EQ(&back->Items()->at(1)->ContractType(), &SpecialItem::Description());
    EXPECT_EQ(test::ToXmlText(*back), test::CompactXml(DerivedSample));
}

TEST(DataContractXml, ResolvesTheTypeNameAgainstTheNamespacesInScope)
{
    // The prefix is declared on the root, and an unprefixed name resolves to
    // the default namespace in force.
    const auto record = DataContractXml::FromXml<SampleRecord>(R"(
        <SampleRecord xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance" xmlns:s="urn:test:special">
          <Items><SampleItem i:type="s:SpecialItem"><Extra xmlns="urn:test:special">a</Extra></SampleItem>
                 <SampleItem i:type="SampleItem"><Name>b</Name></SampleItem></Items>
          <Item xmlns="urn:test:special" i:type="SpecialItem"><Extra>c</Extra></Item>
        </SampleRecord>)", &test::SampleContracts());
    // The sample puts Items before Item, which the reader accepts like any other order of members.
    ASSERT_EQ(record->Items()->size(), 2);
    EXPECT_EQ(std::static_pointer_cast<SpecialItem>(record->Items()->at(0))->Extra(), QStringLiteral("a"));
    // An i:type that names the slot's own class is allowed although the writer leaves it out.
    // Without a prefix it resolves to urn:test, the default namespace declared on the root.
    EXPECT_EQ(&record->Items()->at(1)->ContractType(), &SampleItem::Description());
    // The xmlns on the Item element itself is already in force for its own i:type, so the bare
    // name means the class in urn:test:special. The element moves into that namespace too and is
    // still taken as the member Item.
    EXPECT_EQ(std::dynamic_pointer_cast<SpecialItem>(record->Item())->Extra(), QStringLiteral("c"));
}

TEST(DataContractXml, RefusesATypeNameItCannotCreateInTheSlot)
{
    // The message quotes the i:type text as it stands in the document, prefix included, and not
    // the namespace it resolves to. The second case is a proper name that fails only because no
    // registry is given. The last is a known class that does not derive from SampleItem, which has
    // a message of its own.
    const struct {
        const char* item;
        const soap::ContractRegistry* known;
        const char* message;
    } cases[] = {
        {R"(<Item i:type="Unknown"/>)", &test::SampleContracts(),
         "The element Item names the type \"Unknown\", which is not a known contract class."},
        {R"(<Item xmlns:s="urn:test:special" i:type="s:SpecialItem"/>)", nullptr,
         "The element Item names the type \"s:SpecialItem\", which is not a known contract class."},
        {R"(<Item i:type="SpecialItem"/>)", &test::SampleContracts(), // right name, wrong namespace
         "The element Item names the type \"SpecialItem\", which is not a known contract class."},
        {R"(<Item i:type="x:SpecialItem"/>)", &test::SampleContracts(), // undeclared prefix
         "The element Item names the type \"x:SpecialItem\", which is not a known contract class."},
        {R"(<Item i:type="SampleRecord"/>)", &test::SampleContracts(),
         "The element Item names the contract class SampleRecord, which is not a SampleItem."},
    };
    for (const auto& c : cases) {
        // The root makes urn:test the default namespace, so the unprefixed names in the cases are
        // looked up there.
        const QByteArray xml = QByteArray("<SampleRecord xmlns=\"urn:test\" "
                                          "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">")
                               + c.item + "</SampleRecord>";
        try {
            DataContractXml::FromXml<SampleRecord>(xml, c.known);
            ADD_FAILURE() << "no error for " << c.item;
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(DataContractXml, FailsOnMalformedXml)
{
    // In order: no root at all, a root that is never closed, an element inside a text value, and
    // an end tag that does not match. The second holds a complete Number, yet the reader must fail
    // instead of returning the part it has read.
    for (const char* xml : {"", "<SampleRecord><Number>1</Number>", "<SampleRecord><Text><b/></Text></SampleRecord>",
                            "<SampleRecord></Other>"}) {
        EXPECT_THROW(read(QString::fromUtf8(xml)), Error) << xml;
    }
}

} // namespace
