// Hand-written XML of a few record shapes, compared both ways: the writer
// produces exactly this text and the reader reads it back into the values.

#include "platform/soap/DataContractXml.h"
#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1Record18.h"
#include "service_client/contracts/Service1Record21.h"
#include "service_client/contracts/Service1Record28.h"
#include "service_client/contracts/Service1Record49.h"

#include <QRegularExpression>

#include "support/GoldenXml.h"
#include "support/BerlinTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

using namespace penmark;
using penmark::soap::DataContractXml;
using penmark::soap::DateTime;
using penmark::soap::DateTimeKind;

namespace {


// Turns the text into bytes for the reader. T names the record class expected at the root, so the
// tests pass in the same golden string that they compare the writer's output with.
template<class T>
std::shared_ptr<T> fromXml(const std::string& xml)
{
    return DataContractXml::FromXml<T>(QByteArray::fromStdString(xml));
}

// The line breaks and indentation are for reading here; the test runs the text through
// test::CompactXml before it compares or parses it. Byte fields are base64: the three bytes 1, 2,
// 3 stand as AQID and the two bytes 5, 6 as BQY=. Element order is part of the expectation.
const char* const SubmissionRequest = R"(
<Service1Record18 xmlns="urn:penmark:service1:contracts" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Value155>AQID</Value155>
  <Value156><Value161>true</Value161><Value162>Linux desktop</Value162></Value156>
  <Value166>false</Value166>
  <Header>
    <Value010 i:nil="true"/><Value011 i:nil="true"/><Value012>device-1</Value012><Value013 i:nil="true"/>
    <Certificate>MIIC</Certificate><Value015>Linux desktop</Value015><Signature>BQY=</Signature>
    <Timestamp>2024-03-05 14:30:15</Timestamp>
  </Header>
  <Value167 i:nil="true"/>
  <Value151 i:nil="true"/>
  <Value003><Value027>cfg</Value027><Certificate i:nil="true"/><Signature></Signature><Timestamp></Timestamp></Value003>
  <Value168>
    <Service1Record20>
      <Value173>log</Value173><Value174>Bw==</Value174><Value175>item-1</Value175>
      <Value176 i:nil="true"/><Value177 i:nil="true"/><Value178>7</Value178>
    </Service1Record20>
    <Service1Record20 i:nil="true"/>
  </Value168>
</Service1Record18>)";

TEST(ContractGolden, RequestWithHeaderNestedRecordsAndList)
{
    auto request = std::make_shared<Service1Record18>();
    request->SetValue155(QByteArray("\x01\x02\x03"));
    auto flag = std::make_shared<Service1Record16>();
    flag->SetValue161(true);
    flag->SetValue162(QStringLiteral("Linux desktop"));
    request->SetValue156(flag);
    auto header = std::make_shared<Service1RequestHeader>();
    header->SetValue012(QStringLiteral("device-1"));
    header->SetCertificate(QStringLiteral("MIIC"));
    header->SetValue015(QStringLiteral("Linux desktop"));
    header->SetSignature(QByteArray("\x05\x06"));
    header->SetTimestamp(QStringLiteral("2024-03-05 14:30:15"));
    request->SetHeader(header);
    auto config = std::make_shared<Service1Record04>();
    config->SetValue027(QStringLiteral("cfg"));
    // Signature and Timestamp are set to empty but non-null values and must appear as a start and
    // end tag with nothing between. Certificate is left unset, stays null and must appear with
    // i:nil instead.
    config->SetSignature(QByteArray(""));
    config->SetTimestamp(QStringLiteral(""));
    request->SetValue003(config);
    auto document = std::make_shared<Service1Record20>();
    document->SetValue173(QStringLiteral("log"));
    document->SetValue174(QByteArray("\x07"));
    document->SetValue175(QStringLiteral("item-1"));
    document->SetValue178(7);
    auto documents = std::make_shared<soap::RecordList<Service1Record20>>();
    documents->append(document);
    // A null entry still takes its place in the list: it is written as a nil Service1Record20
    // element, and the reader has to give back two items, not one.
    documents->append(nullptr);
    request->SetValue168(documents);

    EXPECT_EQ(test::ToXmlText(*request), test::CompactXml(SubmissionRequest));

    // Reads the hand-written text and not the writer's output, so a mistake that writer and reader
    // share cannot cancel itself out.
    const auto back = fromXml<Service1Record18>(test::CompactXml(SubmissionRequest));
    EXPECT_EQ(back->Value155(), QByteArray("\x01\x02\x03"));
    EXPECT_TRUE(back->Value156()->Value161());
    // An assertion that ends the test, because the next lines dereference the header.
    ASSERT_TRUE(back->Header());
    EXPECT_EQ(back->Header()->Value012(), QStringLiteral("device-1"));
    EXPECT_TRUE(back->Header()->Value010().isNull());
    EXPECT_EQ(back->Header()->Signature(), QByteArray("\x05\x06"));
    EXPECT_EQ(back->Value167(), nullptr);
    // Empty and null stay apart: they travel differently.
    EXPECT_FALSE(back->Value003()->Signature().isNull());
    EXPECT_TRUE(back->Value003()->Signature().isEmpty());
    EXPECT_FALSE(back->Value003()->Timestamp().isNull());
    EXPECT_TRUE(back->Value003()->Certificate().isNull());
    ASSERT_EQ(back->Value168()->size(), 2);
    EXPECT_EQ(back->Value168()->at(0)->Value178(), 7);
    EXPECT_EQ(back->Value168()->at(1), nullptr);
    // Writing the record that was read covers the members not checked one by one: a value lost in
    // reading would change this text.
    EXPECT_EQ(test::ToXmlText(*back), test::CompactXml(SubmissionRequest));
}

TEST(ContractGolden, DerivedRecordWritesItsBasePropertiesFirst)
{
    const char* const golden = R"(
<Service1Record21 xmlns="urn:penmark:service1:contracts" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Value173>a</Value173><Value174 i:nil="true"/><Value175>b</Value175><Value176 i:nil="true"/>
  <Value177 i:nil="true"/><Value178>0</Value178><Value058>title</Value058>
</Service1Record21>)";
    // The setters run in the order 058, 175, 173 while the text has 173, 175, 058, so the output
    // order cannot come from the order of the calls. Nor is it plain name order over the whole
    // record, which would put Value058 first.
    Service1Record21 record;
    record.SetValue058(QStringLiteral("title"));
    record.SetValue175(QStringLiteral("b"));
    record.SetValue173(QStringLiteral("a"));
    EXPECT_EQ(test::ToXmlText(record), test::CompactXml(golden));

    const auto back = fromXml<Service1Record21>(test::CompactXml(golden));
    EXPECT_EQ(back->Value173(), QStringLiteral("a"));
    EXPECT_EQ(back->Value058(), QStringLiteral("title"));
}

TEST(ContractGolden, RecordWithoutPropertiesIsAnEmptyElement)
{
    // A record without members closes itself in one tag, unlike an empty text member, which gets a
    // start and an end tag. The literal has no layout whitespace, so it is compared without
    // CompactXml.
    const char* const golden = R"(<Service1Record28 xmlns="urn:penmark:service1:contracts" )"
                               R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance"/>)";
    EXPECT_EQ(test::ToXmlText(Service1Record28()), golden);
    // An element without children must still yield a record; a null pointer is what a nil member
    // gives.
    EXPECT_NE(fromXml<Service1Record28>(golden), nullptr);
}

TEST(ContractGolden, SigningItemWithNaNScale)
{
    const char* const golden = R"(
<Service1Record06 xmlns="urn:penmark:service1:contracts" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
  <Value034></Value034><Value035 i:nil="true"/><Value036 i:nil="true"/><Value037>false</Value037>
  <Id>item-1</Id><Value039 i:nil="true"/><Value040 i:nil="true"/><Value041 i:nil="true"/>
  <Value042>0</Value042><Value043>true</Value043><Value044 i:nil="true"/><Value045>e30=</Value045>
  <Value046 i:nil="true"/><PageNumber>2</PageNumber><Value048 i:nil="true"/><StampScale>NaN</StampScale>
  <Value050 i:nil="true"/><StampX>100</StampX><StampY>-20</StampY><Value053>0</Value053>
  <Value054 i:nil="true"/><Value055>0</Value055><Value056 i:nil="true"/><Value057 i:nil="true"/>
  <Value058>Contract</Value058>
</Service1Record06>)";
    Service1Record06 item;
    item.SetValue034(QStringLiteral(""));
    item.SetId(QStringLiteral("item-1"));
    item.SetValue043(true);
    // The two characters {} become e30= in the text.
    item.SetValue045(QByteArray("{}"));
    item.SetPageNumber(2);
    // A float NaN has to travel as the word NaN. The check after reading uses std::isnan because
    // NaN compares unequal to itself, so EXPECT_EQ would fail even on a correct result.
    item.SetStampScale(std::nanf(""));
    item.SetStampX(100);
    item.SetStampY(-20);
    item.SetValue058(QStringLiteral("Contract"));
    EXPECT_EQ(test::ToXmlText(item), test::CompactXml(golden));

    const auto back = fromXml<Service1Record06>(test::CompactXml(golden));
    EXPECT_TRUE(std::isnan(back->StampScale()));
    EXPECT_EQ(back->PageNumber(), 2);
    EXPECT_EQ(back->StampY(), -20);
    EXPECT_EQ(back->Value045(), QByteArray("{}"));
    EXPECT_EQ(test::ToXmlText(*back), test::CompactXml(golden));
}

// The local date-time case expects the offset +01:00, so the test depends on the local time zone
// and runs under the BerlinTime fixture rather than as a plain TEST.
class ContractGoldenInBerlin : public penmark::test::BerlinTime
{
};

TEST_F(ContractGoldenInBerlin, DateTimeOfEachKind)
{
    // 2024-03-05T14:30:15.1234567 as ticks.
    constexpr qint64 ticks = 638452458151234567;
    // One tick count for three kinds: the clock reading stays 14:30:15.1234567 and just the suffix
    // differs, none for Unspecified, Z for Utc and the zone offset for Local. A tick is 100 ns, so
    // the last seven digits of the constant are the seven fraction digits.
    const struct {
        DateTimeKind kind;
        const char* text;
    } cases[] = {
        {DateTimeKind::Unspecified, "2024-03-05T14:30:15.1234567"},
        {DateTimeKind::Utc, "2024-03-05T14:30:15.1234567Z"},
        {DateTimeKind::Local, "2024-03-05T14:30:15.1234567+01:00"},
    };
    for (const auto& c : cases) {
        const std::string golden = std::string(R"(<Service1Record49 xmlns="urn:penmark:service1:contracts" )"
                                               R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)")
                                   + "<Value240>" + c.text + "</Value240></Service1Record49>";
        Service1Record49 record;
        record.SetValue240(DateTime(ticks, c.kind));
        EXPECT_EQ(test::ToXmlText(record), golden);
        EXPECT_EQ(fromXml<Service1Record49>(golden)->Value240(), DateTime(ticks, c.kind)) << c.text;
    }
}

} // namespace
