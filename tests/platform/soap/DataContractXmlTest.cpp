#include "platform/soap/DataContractXml.h"

#include "platform/core/Error.h"
#include "SampleRecords.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <gmock/gmock.h>
#include "support/GoldenXml.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace penmark;
using penmark::soap::DataContractXml;
using penmark::test::SampleItem;
using penmark::test::SampleRecord;

namespace {


std::shared_ptr<SampleRecord> read(const QString& xml)
{
    return DataContractXml::FromXml<SampleRecord>(xml.toUtf8());
}

std::shared_ptr<SampleRecord> read(const std::string& xml)
{
    return DataContractXml::FromXml<SampleRecord>(QByteArray::fromStdString(xml));
}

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
    record->SetBytes(QByteArray("\x00\x01\x02", 3));
    record->SetNumber(-7);
    record->SetFlag(true);
    record->SetSingle(std::nanf(""));
    record->SetReal(-std::numeric_limits<double>::infinity());
    record->SetWhen(soap::DateTime(638452458155000000, soap::DateTimeKind::Utc));
    record->SetMaybeNumber(0);
    record->SetChoice(test::SampleEnum::Second);
    auto item = std::make_shared<SampleItem>();
    item->SetName(QStringLiteral(""));
    item->SetCount(3);
    record->SetItem(item);
    auto items = std::make_shared<soap::RecordList<SampleItem>>();
    auto first = std::make_shared<SampleItem>();
    first->SetName(QStringLiteral("x"));
    first->SetCount(1);
    items->append(first);
    items->append(nullptr);
    record->SetItems(items);

    EXPECT_EQ(test::ToXmlText(*record), test::CompactXml(FullSample));

    const auto back = read(test::CompactXml(FullSample));
    EXPECT_EQ(back->Text(), record->Text());
    EXPECT_EQ(back->Bytes(), record->Bytes());
    EXPECT_TRUE(std::isnan(back->Single()));
    EXPECT_EQ(back->When(), record->When());
    EXPECT_FALSE(back->MaybeWhen().has_value());
    EXPECT_EQ(back->MaybeNumber(), std::optional<qint32>(0));
    EXPECT_EQ(back->Choice(), test::SampleEnum::Second);
    ASSERT_TRUE(back->Item());
    EXPECT_FALSE(back->Item()->Name().isNull()); // empty, not nil
    EXPECT_TRUE(back->Item()->Name().isEmpty());
    ASSERT_TRUE(back->Items());
    ASSERT_EQ(back->Items()->size(), 2);
    EXPECT_EQ(back->Items()->at(0)->Name(), QStringLiteral("x"));
    EXPECT_EQ(back->Items()->at(1), nullptr);
    EXPECT_EQ(test::ToXmlText(*back), test::CompactXml(FullSample));
}

TEST(DataContractXml, WritesNullMembersAsNilAndReadsThemBack)
{
    const char* const golden = R"(
<SampleRecord xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Text i:nil="true"/><Bytes i:nil="true"/><Number>0</Number><Flag>false</Flag><Single>0</Single><Real>0</Real>
  <When>0001-01-01T00:00:00</When><MaybeWhen i:nil="true"/><MaybeNumber i:nil="true"/><Choice>0</Choice>
  <Item i:nil="true"/><Items i:nil="true"/>
</SampleRecord>)";
    EXPECT_EQ(test::ToXmlText(SampleRecord()), test::CompactXml(golden));

    const auto back = read(test::CompactXml(golden));
    EXPECT_TRUE(back->Text().isNull());
    EXPECT_TRUE(back->Bytes().isNull());
    EXPECT_EQ(back->Item(), nullptr);
    EXPECT_EQ(back->Items(), nullptr);
}

TEST(DataContractXml, SkipsUnknownElementsAndKeepsDefaultsForMissingOnes)
{
    const auto record = read(QStringLiteral(R"(<?xml version="1.0"?>
        <Anything xmlns="urn:test">
          <Unknown><Number>5</Number><Deeper><X/></Deeper></Unknown>
          <Number>12</Number>
          <Text>later</Text>
          <Item><Extra>1</Extra><Count>4</Count></Item>
        </Anything>)"));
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
    EXPECT_EQ(read(QStringLiteral(R"(<SampleRecord xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil="true"/>)")),
              nullptr);

    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    DataContractXml::WriteElement(writer, u"request", u"urn:test", nullptr);
    EXPECT_EQ(xml, R"(<request xmlns="urn:test" xmlns:i="http://www.w3.org/2001/XMLSchema-instance" i:nil="true"/>)");
}

TEST(DataContractXml, NamesTheElementOfAValueOfTheWrongType)
{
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
        const QString xml = QStringLiteral("<SampleRecord xmlns=\"urn:test\" "
                                           "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">")
                            + QString::fromUtf8(c.xml) + QStringLiteral("</SampleRecord>");
        try {
            read(xml);
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(DataContractXml, FailsOnMalformedXml)
{
    for (const char* xml : {"", "<SampleRecord><Number>1</Number>", "<SampleRecord><Text><b/></Text></SampleRecord>",
                            "<SampleRecord></Other>"}) {
        EXPECT_THROW(read(QString::fromUtf8(xml)), Error) << xml;
    }
}

} // namespace
