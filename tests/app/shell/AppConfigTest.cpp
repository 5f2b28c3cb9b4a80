// The configuration record read from the persisted properties.
#include "ShellFixture.h"

#include "deployment/RequestTexts.h"
#include "deployment/ShellTexts.h"

using namespace penmark;

namespace {

using AppConfiguration = test::ShellTest;

// The text becomes UTF-8 before it is encoded, so the ü in the sample values travels as two bytes.
// The result is plain ASCII, which makes fromLatin1 lossless.
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// Builds a record whose eight elements hold "v1 ü" to "v8 ü" in the order of the names array. With
// withEndpoint false, RequestEndpoint is left out and the record is incomplete.
QString configXml(bool withEndpoint = true)
{
    namespace r = deployment::request;
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><%1>").arg(r::RootElement);
    const QLatin1String names[] = {r::Identifier, r::Kind, r::Data, r::KeyPartA,
                                   r::KeyPartB, r::Service2Address, r::RequestEndpoint, r::ServerConfiguration};
    int n = 1;
    for (const QLatin1String name : names) {
        if (withEndpoint || name != r::RequestEndpoint)
            xml += QStringLiteral("<%1>v%2 ü</%1>").arg(name).arg(n);
        // Counts a skipped element too, so the number stays tied to the name: without the
        // endpoint, v6 is followed by v8.
        ++n;
    }
    // The additional element has no field in the record; loading has to succeed in spite of it.
    return xml + QStringLiteral("<Other>x</Other></%1>").arg(r::RootElement);
}

TEST_F(AppConfiguration, ConfigTextIsTheDefaultWhenTheKeyIsAbsent)
{
    app->Properties().Remove(deployment::ConfigPropertyKey);
    EXPECT_EQ(App::ConfigText(), QStringLiteral(""));
    app->Properties().Set(deployment::ConfigPropertyKey, QStringLiteral("abc"));
    EXPECT_EQ(App::ConfigText(), QStringLiteral("abc"));
}

TEST_F(AppConfiguration, LoadConfigReadsTheEightValues)
{
    app->Properties().Set(deployment::ConfigPropertyKey, base64(configXml()));
    App::LoadConfig();
    const AppConfig config = App::Config();
    const QString values[] = {config.Value1, config.Value2, config.Value3, config.Value4,
                              config.Value5, config.Value6, config.Value7, config.Value8};
    // Index i pairs Value1 to Value8 with the order of names in configXml, so reordering either
    // list alone breaks the match. The ü shows that the UTF-8 decoding is right.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(values[i], QStringLiteral("v%1 ü").arg(i + 1));
}

TEST_F(AppConfiguration, LoadConfigFailsOnBadInputAndKeepsTheRecord)
{
    AppConfig before;
    before.Value1 = QStringLiteral("kept");
    App::SetConfig(before);
    const struct
    {
        const char* name;
        QString stored;
    } cases[] = {
        {"not base64", QStringLiteral("not*base64!")},
        {"not xml", base64(QStringLiteral("<open><unclosed>"))},
        {"empty", QStringLiteral("")},
        {"other root", base64(QStringLiteral("<Other><RequestId>1</RequestId></Other>"))},
        {"element missing", base64(configXml(false))},
        {"internal entity", base64(configXml()
                                       .replace(QStringLiteral("v1 \u00FC"), QStringLiteral("&x;"))
                                       .replace(QStringLiteral("?>"), QStringLiteral("?><!DOCTYPE %1 [<!ENTITY x \"v1\">]>")
                                                                          .arg(deployment::request::RootElement)))},
    };
    // Each round compares the whole record with the one set before the loop, so a load that fills
    // some fields and then throws is caught. The entity case is well-formed XML with all eight
    // elements, yet its document type declaration must make the load fail.
    for (const auto& c : cases) {
        app->Properties().Set(deployment::ConfigPropertyKey, c.stored);
        EXPECT_THROW(App::LoadConfig(), Error) << c.name;
        EXPECT_EQ(App::Config(), before) << c.name;
    }
}

} // namespace
