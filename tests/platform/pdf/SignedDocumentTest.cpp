/*
 * Stamps a freshly signed document and asks pdfsig, before and after, whether the signature holds.
 * The save must be incremental, since the signature covers bytes at fixed offsets.
 */
#include "PdfChecks.h"
#include "PdfBuilder.h"
#include "SignedPdf.h"
#include "platform/pdf/Bitmap.h"
#include "platform/pdf/Document.h"

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

TEST(SignedDocument, SignatureStillVerifiesAfterStamping)
{
    const QByteArray signedPdf = MakeSignedPdf();
    // Shows that the fixture itself verifies, so a later failure points to the stamping.
    const CommandResult before = RunTool(QStringLiteral("pdfsig"), {}, signedPdf);
    ASSERT_TRUE(before.Output.contains(QStringLiteral("Signature is Valid"))) << before.Output.toStdString();

    pdf::Document document(signedPdf);
    document.Pages().At(0).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), {100, 10}, {40, 20});
    const QByteArray stamped = document.Save();
    ASSERT_EQ(document.LastSave(), pdf::Document::SaveKind::Incremental);

    const CommandResult after = RunTool(QStringLiteral("pdfsig"), {}, stamped);
    EXPECT_TRUE(after.Output.contains(QStringLiteral("Signature is Valid"))) << after.Output.toStdString();
    const QImage page = RenderPage(stamped, 0, 1.0);
    // Ten points into the stamp and four down: the opaque red part.
    EXPECT_EQ(ColourName(page.pixelColor(110, 14)), "red");
}
