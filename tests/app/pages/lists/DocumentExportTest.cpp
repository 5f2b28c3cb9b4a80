// The file name an exported document is saved under.
#include "app/pages/lists/DocumentExport.h"

#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;

// Runs names through SafeFileName, which keeps what follows the last slash or backslash, drops a
// leading dot and characters such as < or :, and ends the result in .pdf.
TEST(DocumentExport, KeepsOnlyTheBaseNameOfAServiceNameAndEndsItInPdf)
{
    const struct
    {
        const char* given;
        const char* saved;
    } cases[] = {{"contract.pdf", "contract.pdf"},
                 {"contract", "contract.pdf"},
                 {"Contract.PDF", "Contract.pdf"},
                 {"../../etc/passwd", "passwd.pdf"},
                 {"..\\..\\boot.ini", "boot.ini.pdf"},
                 {"/abs/path/offer.pdf", "offer.pdf"},
                 {".hidden.pdf", "hidden.pdf"},
                 {"a<b>:c|d?.pdf", "abcd.pdf"},
                 {"line\nbreak.pdf", "linebreak.pdf"}};
    for (const auto& c : cases)
        EXPECT_EQ(DocumentExport::SafeFileName(QString::fromLatin1(c.given)), QString::fromLatin1(c.saved)) << c.given;
    // Each of these leaves no base name, as "dir/" has nothing after its slash, so an Error is
    // thrown instead of a made-up name.
    for (const char* unusable : {"", "..", "dir/", ".pdf", "  "})
        EXPECT_THROW(DocumentExport::SafeFileName(QString::fromLatin1(unusable)), Error) << unusable;
}
