// The one set-up for XML from outside: what it refuses, and a text handed
// over in pieces reads as the whole text would.
#include "app/foundation/SafeXmlReader.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;

namespace {

// Reads the pieces to the end of the document; the message of the refusal,
// or an empty text when the document was accepted.
QString readAll(const QList<QByteArray>& pieces)
{
    qsizetype next = 0;
    SafeXmlReader reader([&] { return next < pieces.size() ? pieces.at(next++) : QByteArray(); },
                         SafeXmlReader::Limits{});
    try {
        while (reader.ReadNext() != QXmlStreamReader::EndDocument) {
        }
        return QString();
    } catch (const Error& error) {
        return error.Message();
    }
}

} // namespace

TEST(SafeXmlReader, RefusesDeclarationsAndUndeclaredEntities)
{
    const struct
    {
        const char* name;
        const char* xml;
        const char* refusal;
    } cases[] = {
        {"internal entity", "<!DOCTYPE r [<!ENTITY x \"expanded\">]><r>&x;</r>", "document type declaration"},
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>",
         "document type declaration"},
        {"bare document type", "<!DOCTYPE r><r/>", "document type declaration"},
        {"undeclared entity", "<r>&x;</r>", "not well-formed"},
        {"invalid UTF-8", "<r>\xFF</r>", "not well-formed"},
        {"early end", "<r><a>", "ends before"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(readAll({QByteArray(c.xml)}).contains(QLatin1String(c.refusal))) << c.name;
    EXPECT_TRUE(readAll({QByteArray("<r>&amp;&lt;</r>")}).isEmpty());
}

// The document may end exactly where a piece does; what comes behind it is
// then checked as the reader checks it within one piece.
TEST(SafeXmlReader, PiecesReadAsTheWholeText)
{
    const struct
    {
        const char* name;
        QList<QByteArray> pieces;
        bool accepted;
    } cases[] = {
        {"split inside a tag", {"<r><a", "/></r>"}, true},
        {"split inside a character", {"<r>\xC3", "\xBC</r>"}, true},
        {"white space and a comment behind the root", {"<r/>", " <!-- c -->\n", "\n"}, true},
        {"an element behind the root", {"<r/>", " <b/>"}, false},
        {"text behind the root", {"<r/>", "tail"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAll(c.pieces).isEmpty(), c.accepted) << c.name << ": " << readAll(c.pieces).toStdString();
}
