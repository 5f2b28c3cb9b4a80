/*
 * Feeds small XML texts to ServerConfiguration and checks how they are read into ServiceEntry
 * objects, or refused with Error. Parsing happens in the constructor, so malformed markup fails
 * there, while a missing option, an index out of range or an undecodable certificate fails only
 * when it is asked for. The tests share no state, and each builds its own text. The certificate
 * test also uses a generated identity and the openssl tool for its expected bytes. The last test
 * covers NameOf, which accepts arbitrary text and answers with an empty string where the
 * constructor would throw.
 */
#include "app/foundation/ServerConfiguration.h"

#include "app/crypto/OpensslTool.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;
namespace sc = penmark::deployment::serverconfig;

TEST(ServerConfigurationTest, ReadsServersAndOptionsInOrder)
{
    const ServerConfiguration config(QStringLiteral(
        "<?xml version=\"1.0\"?>\n"
        "<ServerConfiguration>\n"
        "  <Server Name=\"first\">\n"
        "    <Option Key=\"ServiceAddress\">https://one.example/svc</Option>\n"
        "    <Option Key=\"Empty\"/>\n"
        "    <Option Key=\"Escaped\">a &amp; b</Option>\n"
        "  </Server>\n"
        "  <Server Name=\"second\"/>\n"
        "</ServerConfiguration>"));
    ASSERT_EQ(config.Count(), 2);
    const ServiceEntry& first = config[0];
    EXPECT_EQ(first.Name(), "first");
    // The lookup goes through the constant while the text above spells the key out, so this also
    // pins the constant to the key "ServiceAddress".
    EXPECT_EQ(first.Option(sc::Service1Address), "https://one.example/svc");
    EXPECT_EQ(first.Option(QStringLiteral("Empty")), "");
    EXPECT_EQ(first.Option(QStringLiteral("Escaped")), "a & b");
    // An option without content still counts and keeps its place: three options in, three out,
    // with "Empty" at index 1.
    ASSERT_EQ(first.Options().size(), 3);
    EXPECT_EQ(first.Options().at(1).first, "Empty");
    EXPECT_EQ(config[1].Name(), "second");
    EXPECT_TRUE(config[1].Options().isEmpty());
}

TEST(ServerConfigurationTest, MissingOptionAndMissingEntryFail)
{
    const ServerConfiguration config(QStringLiteral("<ServerConfiguration><Server Name=\"a\"/></ServerConfiguration>"));
    EXPECT_THROW(config[0].Option(sc::ServerCertificate), Error);
    // FindOption is the form for optional keys: the same absent key that makes Option throw gives
    // an empty optional here.
    EXPECT_FALSE(config[0].FindOption(sc::ServerCertificate).has_value());
    EXPECT_THROW(config.At(1), Error);
    // The index is signed, so both ends are checked: with one entry, 0 is the only valid index.
    EXPECT_THROW(config.At(-1), Error);
}

TEST(ServerConfigurationTest, NoTextGivesTheDefaultAndBlankTextGivesNoEntries)
{
    const ServerConfiguration fallback;
    EXPECT_EQ(fallback.Count(), 1);
    EXPECT_EQ(fallback.Text(), QString(sc::DefaultConfigurationText));

    // Blank is not the same as absent: an explicitly passed text never falls back to the default,
    // even if it holds no characters or only whitespace.
    for (const QString& blank : {QString(""), QString("  \n ")}) {
        const ServerConfiguration config(blank);
        EXPECT_TRUE(config.IsEmpty());
        EXPECT_THROW(config.At(0), Error);
    }
}

TEST(ServerConfigurationTest, MalformedTextsAreRefused)
{
    // Each text breaks one rule: well-formed XML, the expected root, only known child elements, a
    // key on each option, no duplicate key within a server, plain text as the value, no document
    // type that declares an entity, and a single root.
    const char* cases[] = {
        "not xml at all",
        "<ServerConfiguration><Server>",
        "<Other/>",
        "<ServerConfiguration><Something/></ServerConfiguration>",
        "<ServerConfiguration><Server><Option>no key</Option></Server></ServerConfiguration>",
        "<ServerConfiguration><Server><Option Key=\"A\">1</Option><Option Key=\"A\">2</Option></Server>"
        "</ServerConfiguration>",
        "<ServerConfiguration><Server><Option Key=\"A\"><b/></Option></Server></ServerConfiguration>",
        "<!DOCTYPE ServerConfiguration [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<ServerConfiguration><Server><Option Key=\"A\">&x;</Option></Server></ServerConfiguration>",
        "<ServerConfiguration/><ServerConfiguration/>",
    };
    for (const char* text : cases)
        EXPECT_THROW(ServerConfiguration(QString::fromUtf8(text)), Error) << text;
}

TEST(ServerConfigurationTest, ServerCertificateIsTheBase64DerOfTheFirstEntry)
{
    test::TestIdentity identity;
    const QByteArray der = test::RunOpenssl({"x509", "-in", identity.CertPem(), "-outform", "DER"});
    // Line breaks inside the Base64 value are allowed.
    QString base64 = QString::fromLatin1(der.toBase64());
    // The break falls after ten complete groups of four characters, and the spaces stand for the
    // indentation of a hand-edited file.
    base64.insert(40, QStringLiteral("\n  "));
    const ServerConfiguration config(
        QStringLiteral("<ServerConfiguration><Server><Option Key=\"%1\">%2</Option></Server></ServerConfiguration>")
            .arg(sc::ServerCertificate, base64));
    EXPECT_EQ(config.ServerCertificate().Der(), der);

    // The option's content is not examined during construction, so this object is built and fails
    // only when the certificate is requested.
    const ServerConfiguration broken(
        QStringLiteral("<ServerConfiguration><Server><Option Key=\"%1\">@@@</Option></Server></ServerConfiguration>")
            .arg(sc::ServerCertificate));
    EXPECT_THROW(broken.ServerCertificate(), Error);
    // The default configuration does have an entry, but asking it for a certificate fails as well.
    EXPECT_THROW(ServerConfiguration().ServerCertificate(), Error);
}

TEST(ServerConfigurationTest, NameOfShowsTheFirstServersNameAndNeverTheMarkup)
{
    // Text that is not markup, such as "Demo account", is shown as it stands. Text that looks like
    // markup yields either the first server's name or nothing, so an unfinished element gives an
    // empty string even though its Name attribute could be read.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"<ServerConfiguration><Server Name=\"primary\"><Option Key=\"ServerCertificate\">MIIC</Option></Server>"
         "<Server Name=\"second\"/></ServerConfiguration>",
         "primary"},
        {"<?xml version=\"1.0\"?>\n<ServerConfiguration>\n  <Server Name=\"declared\"/>\n</ServerConfiguration>", "declared"},
        {"Demo account", "Demo account"},
        {"", ""},
        {"<ServerConfiguration/>", ""},
        {"<ServerConfiguration><Server Name=\"broken\">", ""},
        {"<b>markup</b>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerConfiguration::NameOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}
