// Where a drawn bitmap lands, seen the way a viewer shows the page: each case
// stamps the test image (top half red, bottom half blue, right quarter
// transparent) at a displayed rectangle and renders the saved document.
#include "PdfBuilder.h"
#include "PdfChecks.h"
#include "platform/pdf/Bitmap.h"
#include "platform/pdf/Document.h"

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

namespace {

// Displayed and Rect are meant after cropping and turning, which keeps the expectations
// independent of how the page is stored.
struct PlacementCase
{
    const char* Name;
    FixturePage Page;
    QSizeF Displayed; // the page's size as shown
    QRectF Rect;      // where the image goes, in displayed points
};

// An empty crop or rotation leaves the entry out of the page altogether, so its default applies.
FixturePage page(QByteArray media, QByteArray crop = {}, QByteArray rotate = {})
{
    FixturePage p;
    p.MediaBox = media;
    p.CropBox = crop;
    p.Rotate = rotate;
    return p;
}

// Takes the page by value and returns the changed copy, as inherited does, so the helpers can be
// nested inside a case.
FixturePage withContent(FixturePage p, QByteArray content, bool asArray = false)
{
    p.Content = content;
    p.ContentAsArray = asArray;
    return p;
}

FixturePage inherited(FixturePage p)
{
    p.InheritAll = true;
    return p;
}

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.Name;
}

class Placement : public testing::TestWithParam<PlacementCase>
{
};

// Compares the size the library reports with the size QtPdf renders, then samples five points
// relative to the rectangle. Red above blue on turned pages shows that the image was turned to
// match.
TEST_P(Placement, ImageShowsUprightAtItsDisplayedRectangle)
{
    const PlacementCase& c = GetParam();
    pdf::Document document(MakePdf({c.Page}));
    pdf::Page target = document.Pages().At(0);
    EXPECT_EQ(target.Size(), c.Displayed);
    target.Graphics().DrawImage(pdf::Bitmap(TestImagePng()), c.Rect.topLeft(), c.Rect.size());
    const QByteArray saved = document.Save();
    ASSERT_EQ(document.LastSave(), pdf::Document::SaveKind::Incremental) << document.RewriteReason().toStdString();

    const double scale = 2.0;
    const QImage image = RenderPage(saved, 0, scale);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), (c.Displayed * scale).toSize());
    const QRectF r = c.Rect;
    // Turns a displayed point into a pixel. For the plain case the first sample is (20 + 12, 10 +
    // 5), that is point (32, 15) and pixel (64, 30).
    auto at = [&](double x, double y) { return ColourName(image.pixelColor(int(x * scale), int(y * scale))); };
    EXPECT_EQ(at(r.x() + 0.3 * r.width(), r.y() + 0.25 * r.height()), "red");
    EXPECT_EQ(at(r.x() + 0.3 * r.width(), r.y() + 0.75 * r.height()), "blue");
    // Nine tenths across falls in the transparent right quarter, so the paper must show through.
    // In the plain case this is point (56, 20).
    EXPECT_EQ(at(r.x() + 0.9 * r.width(), r.y() + 0.5 * r.height()), "white") << "alpha mask";
    // Four points outside the left and bottom edges must be untouched, which catches an image that
    // is too large or shifted. A new case has to leave at least that margin on the page, and blank
    // paper there.
    EXPECT_EQ(at(r.x() - 4, r.y() + 0.5 * r.height()), "white");
    EXPECT_EQ(at(r.x() + 0.3 * r.width(), r.bottom() + 4), "white");
}

// A content stream that leaves a scaled and moved coordinate system behind.
const QByteArray LeakingContent = "3 0 0 3 15 15 cm 0 1 0 rg";

// The expected sizes follow from the boxes. Crop box [100 50 300 150] reaches past the media box,
// which ends at x 250, so 150 x 100 remains, or 100 x 150 when turned. Rotations count modulo 360:
// 450 shows like 90 and -90 like 270. The leaking content scales by 3 and moves by 15, so a stamp
// drawn in that state at x 20 would land at 3 * 20 + 15 = 75.
INSTANTIATE_TEST_SUITE_P(
    Pages, Placement,
    testing::Values(
        PlacementCase{"Plain", page("[0 0 200 100]"), {200, 100}, {20, 10, 40, 20}},
        PlacementCase{"ScaledImage", page("[0 0 200 100]"), {200, 100}, {100, 50, 80, 30}},
        PlacementCase{"BoxOrigin", page("[-50 -30 250 170]", "[100 50 300 150]"), {150, 100}, {20, 10, 40, 20}},
        PlacementCase{"CornersSwapped", page("[200 100 0 0]"), {200, 100}, {20, 60, 40, 20}},
        PlacementCase{"Rotate90", page("[0 0 200 100]", {}, "90"), {100, 200}, {10, 30, 40, 20}},
        PlacementCase{"Rotate180", page("[0 0 200 100]", {}, "180"), {200, 100}, {20, 10, 40, 20}},
        PlacementCase{"Rotate270", page("[0 0 200 100]", {}, "270"), {100, 200}, {10, 150, 40, 20}},
        PlacementCase{"RotateMinus90", page("[0 0 200 100]", {}, "-90"), {100, 200}, {10, 150, 40, 20}},
        PlacementCase{"Rotate450", page("[0 0 200 100]", {}, "450"), {100, 200}, {10, 30, 40, 20}},
        PlacementCase{"RotatedWithBoxOrigin", page("[-50 -30 250 170]", "[100 50 300 150]", "90"), {100, 150},
                      {30, 90, 40, 20}},
        PlacementCase{"InheritedFromPageTree", inherited(page("[10 20 210 120]", {}, "90")), {100, 200},
                      {10, 30, 40, 20}},
        PlacementCase{"ContentLeaksState", withContent(page("[0 0 200 100]"), LeakingContent), {200, 100},
                      {20, 10, 40, 20}},
        PlacementCase{"ContentArrayLeaksState", withContent(page("[0 0 200 100]"), LeakingContent, true),
                      {200, 100}, {20, 10, 40, 20}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.Name); });

} // namespace
