// Reading the answers of an operation: results of every kind, faults with
// their detail, answers that are not what the operation expects, and the
// reader's limits.

#include "platform/soap/SoapEnvelope.h"

#include "platform/core/Error.h"
#include "platform/soap/FaultException.h"
#include "SampleRecords.h"

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::soap;
using penmark::test::SampleRecord;

namespace {

// Wraps a body fragment in a SOAP 1.1 envelope. The prefixes s and i are declared here, so
// fragments can use s:Fault and i:nil without declaring them. The header holds an element no test
// asks about, so the reader has to get past it to reach the body.
QByteArray envelope(const char* body)
{
    return QByteArray("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Header><x/></s:Header><s:Body>")
           + body + "</s:Body></s:Envelope>";
}

// Describes an operation Get that answers with GetResponse. Tests vary the result alone;
// Parameters stays as constructed unless a test fills it in.
OperationDescription operation(ParameterDescription result)
{
    OperationDescription op;
    op.Name = QStringLiteral("Get");
    op.RequestElementName = QStringLiteral("Get");
    op.ResponseElementName = QStringLiteral("GetResponse");
    op.Result = std::move(result);
    return op;
}

// Reads the fragment as the answer to op. The service namespace is urn:ops, which is why the good
// answers declare it on GetResponse. Without explicit quotas the reader runs with
// ReaderQuotas::Max(), so limits matter just to the test that passes its own.
SoapValue read(const OperationDescription& op, const char* body, ReaderQuotas quotas = ReaderQuotas::Max())
{
    XmlReadOptions options;
    options.Known = &test::SampleContracts();
    options.Quotas = quotas;
    return SoapEnvelope::ReadResponse(QStringLiteral("urn:ops"), op, envelope(body), options);
}

TEST(SoapEnvelope, ReadsTheResultOfEachKind)
{
    const auto text = operation(ParameterDescription::Of<QString>(QStringLiteral("GetResult")));
    // The carriage return is written as a character reference because an XML parser turns a
    // literal one into a line feed.
    EXPECT_EQ(std::get<QString>(read(text, "<GetResponse xmlns=\"urn:ops\"><GetResult>a&#xD;b</GetResult></GetResponse>")),
              QStringLiteral("a\rb"));
    // A nil string is still a QString, but a null one; a response without any result element gives
    // std::monostate instead.
    EXPECT_TRUE(std::get<QString>(read(text, "<GetResponse xmlns=\"urn:ops\"><GetResult i:nil=\"1\"/></GetResponse>")).isNull());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(read(text, "<GetResponse xmlns=\"urn:ops\"/>")));

    const auto number = operation(ParameterDescription::Of<qint32>(QStringLiteral("GetResult")));
    EXPECT_EQ(std::get<qint32>(read(number, "<GetResponse xmlns=\"urn:ops\"><GetResult> -5 </GetResult></GetResponse>")), -5);
    // An int has no null value of its own, so nil comes back as std::monostate here.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        read(number, "<GetResponse xmlns=\"urn:ops\"><GetResult i:nil=\"true\"/></GetResponse>")));

    const auto record = operation(ParameterDescription::Of<std::shared_ptr<SampleRecord>>(QStringLiteral("GetResult")));
    // Records of every type travel in the variant as shared_ptr<DataContract>. The cast below does
    // not check the type, so it relies on the description having asked for a SampleRecord.
    const auto value = std::get<std::shared_ptr<DataContract>>(read(
        record, "<GetResponse xmlns=\"urn:ops\"><GetResult xmlns:t=\"urn:test\"><t:Number>3</t:Number></GetResult></GetResponse>"));
    EXPECT_EQ(std::static_pointer_cast<SampleRecord>(value)->Number(), 3);
}

TEST(SoapEnvelope, RefusesAnswersThatAreNotThisOperationsResult)
{
    const auto number = operation(ParameterDescription::Of<qint32>(QStringLiteral("GetResult")));
    // Each message pairs with the start of the error it must cause. The two wrong responses differ
    // from the expected one in a single respect: the first in its element name, the second in its
    // namespace.
    const struct {
        QByteArray message;
        const char* error;
    } cases[] = {
        {"<html>gateway</html>", "The service's answer is not a SOAP envelope."},
        {"", "The service's answer is not well-formed XML (line 1, column 0): "},
        {envelope("<OtherResponse xmlns=\"urn:ops\"/>"),
         "The service answered OtherResponse where the answer of Get was expected."},
        {envelope("<GetResponse xmlns=\"urn:other\"/>"),
         "The service answered GetResponse where the answer of Get was expected."},
        {envelope("<GetResponse xmlns=\"urn:ops\"><GetResult>many</GetResult></GetResponse>"),
         "The result GetResult holds \"many\", which is not a valid xs:int."},
        {envelope(""), "The service's answer to Get has an empty body."},
    };
    for (const auto& c : cases) {
        try {
            // Messages go in whole rather than through read(), since the first two have no
            // envelope. Default options are enough because an int result needs no known contracts.
            SoapEnvelope::ReadResponse(QStringLiteral("urn:ops"), number, c.message, {});
            ADD_FAILURE() << "no error for " << c.message.toStdString();
        } catch (const Error& error) {
            // Compared by prefix because the parser's own explanation follows the position in the
            // not-well-formed message.
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(c.error))) << error.Message().toStdString();
        }
    }
}

TEST(SoapEnvelope, ReadsAFaultsDetailAsTextOrAsSelfContainedXml)
{
    const auto text = operation(ParameterDescription::Of<QString>(QStringLiteral("GetResult")));
    // Three shapes of detail: plain text comes back unescaped, an element comes back as XML, and a
    // fault without a detail gives an empty string.
    const struct {
        const char* detail;
        const char* expected;
    } cases[] = {
        {"<detail>plain &amp; simple</detail>", "plain & simple"},
        // The prefix d is declared on the fault; the copy declares it itself.
        {"<detail><d:Reason a=\"1\">no <b xmlns=\"urn:b\">way</b></d:Reason></detail>",
         "<d:Reason xmlns:d=\"urn:d\" a=\"1\">no <b xmlns=\"urn:b\">way</b></d:Reason>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QByteArray fault = QByteArray("<s:Fault xmlns:d=\"urn:d\"><faultcode>s:Client</faultcode>"
                                            "<faultstring>Bad &lt;input&gt;</faultstring>")
                                 + c.detail + "</s:Fault>";
        try {
            // The operation expects a string, yet a fault in the body must surface as a
            // FaultException and not as a wrong response.
            read(text, fault.constData());
            ADD_FAILURE() << "no fault";
        } catch (const FaultException& error) {
            EXPECT_EQ(error.Code(), QStringLiteral("s:Client"));
            EXPECT_EQ(error.FaultString(), QStringLiteral("Bad <input>"));
            // QString treats null and empty as equal, so the case without a detail accepts either.
            EXPECT_EQ(error.Detail(), QString::fromUtf8(c.expected));
        }
        // IsFault looks at the message alone and needs no operation description.
        EXPECT_TRUE(SoapEnvelope::IsFault(envelope(fault.constData())));
    }
    EXPECT_FALSE(SoapEnvelope::IsFault(envelope("<GetResponse/>")));
}

TEST(SoapEnvelope, EnforcesTheReadersLimits)
{
    // Small limits, so that each one can be passed by a body of a few elements.
    ReaderQuotas quotas;
    quotas.MaxStringContentLength = 5;
    quotas.MaxArrayLength = 2;
    quotas.MaxDepth = 2;
    const auto text = operation(ParameterDescription::Of<QString>(QStringLiteral("GetResult")));
    const auto record = operation(ParameterDescription::Of<std::shared_ptr<SampleRecord>>(QStringLiteral("GetResult")));
    const auto list = operation(ParameterDescription::Of<RecordListPtr<test::SampleItem>>(QStringLiteral("GetResult")));

    // The string limit is inclusive: five characters pass and six are refused.
    EXPECT_NO_THROW(read(text, "<GetResponse xmlns=\"urn:ops\"><GetResult>12345</GetResult></GetResponse>", quotas));
    EXPECT_THROW(read(text, "<GetResponse xmlns=\"urn:ops\"><GetResult>123456</GetResult></GetResponse>", quotas),
                 QuotaExceededError);
    // Eight base64 characters, two of them padding, stand for four bytes, which is more than
    // MaxArrayLength allows.
    EXPECT_THROW(read(record, "<GetResponse xmlns=\"urn:ops\"><GetResult><Bytes>AAECAw==</Bytes></GetResult></GetResponse>",
                      quotas),
                 QuotaExceededError);
    // Three records against an array limit of two.
    EXPECT_THROW(read(list, "<GetResponse xmlns=\"urn:ops\"><GetResult><SampleItem/><SampleItem/><SampleItem/></GetResult>"
                            "</GetResponse>",
                      quotas),
                 QuotaExceededError);
    // This body and the next have the same element depth, but records and lists count as levels
    // and plain values do not. GetResult is level 1 and Item level 2, while Count adds none.
    EXPECT_NO_THROW(read(record, "<GetResponse xmlns=\"urn:ops\"><GetResult><Item><Count>1</Count></Item></GetResult>"
                                 "</GetResponse>",
                         quotas));
    // Here the record is level 1, the list Items level 2 and the SampleItem inside it level 3, one
    // over the limit.
    EXPECT_THROW(read(record, "<GetResponse xmlns=\"urn:ops\"><GetResult><Items><SampleItem/></Items></GetResult>"
                              "</GetResponse>",
                      quotas),
                 QuotaExceededError);
}

TEST(SoapEnvelope, RefusesArgumentsThatDoNotFitTheParameters)
{
    OperationDescription op = operation(ParameterDescription::Of<QString>(QStringLiteral("GetResult")));
    op.Parameters = {ParameterDescription::Of<qint32>(QStringLiteral("arg0")),
                     ParameterDescription::Of<std::shared_ptr<test::SampleItem>>(QStringLiteral("arg1"))};
    // Both are stored as pointers to the base class, the form in which the variant holds a record,
    // so only a check at run time can tell them apart.
    const auto item = std::shared_ptr<DataContract>(std::make_shared<test::SampleItem>());
    const auto other = std::shared_ptr<DataContract>(std::make_shared<SampleRecord>());
    EXPECT_NO_THROW(SoapEnvelope::WriteRequest(QStringLiteral("urn:ops"), op, {1, item}));
    // Arguments match parameters by position, so their number has to agree.
    EXPECT_THROW(SoapEnvelope::WriteRequest(QStringLiteral("urn:ops"), op, {1}), InvalidOperationError);
    // An int parameter cannot be left without a value.
    EXPECT_THROW(SoapEnvelope::WriteRequest(QStringLiteral("urn:ops"), op, {std::monostate(), item}), InvalidOperationError);
    // A SampleRecord is a data contract but not a SampleItem, so the second argument is refused.
    EXPECT_THROW(SoapEnvelope::WriteRequest(QStringLiteral("urn:ops"), op, {1, other}), InvalidOperationError);
}

} // namespace
