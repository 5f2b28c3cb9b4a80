/*
 * Checks how saving a stamped PDF behaves: when the result is the input plus an appended update,
 * when the whole document is written anew, and when the library must refuse with PdfError. Inputs
 * come from MakePdf, some passed through qpdf by rewrite to gain object streams, linearization or
 * encryption. The usual path is stamp, which draws the test image and saves, and then a look at
 * the result through qpdf's object model, the qpdf tool and a rendering. Tests that read from a
 * device call SaveChanges, which answers the appended part alone, so input and update must be
 * joined before rendering.
 */
#include "PdfBuilder.h"
#include "PdfChecks.h"
#include "platform/pdf/Bitmap.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfError.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace penmark;
using namespace penmark::test;
using SaveKind = pdf::Document::SaveKind;

namespace {

// In displayed points from the top-left corner: x 20 to 60 and y 10 to 30, well inside the 200 x
// 100 fixture page. The sample points in stampShows are derived from these numbers, so change both
// together.
const QRectF StampRect(20, 10, 40, 20);

// Draws the test image on one page and saves from memory. The kind of save is checked with EXPECT,
// so a mismatch prints the library's reason for rewriting and the caller still gets the bytes to
// examine.
QByteArray stamp(const QByteArray& input, pdf::Document::SaveKind expected, int pageIndex = 0)
{
    pdf::Document document(input);
    document.Pages().At(pageIndex).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), StampRect.topLeft(),
                                                        StampRect.size());
    QByteArray saved = document.Save();
    EXPECT_EQ(document.LastSave(), expected) << document.RewriteReason().toStdString();
    return saved;
}

// Samples two points at 2 pixels per point. Point (30, 14) lies in the stamp's upper half (y 10 to
// 20) and must be red; (30, 26) lies in the lower half and must be blue. Both stay left of x 50,
// where the image's transparent quarter begins. A page that fails to render counts as not showing
// the stamp.
bool stampShows(const QByteArray& pdf, int pageIndex = 0)
{
    const QImage image = RenderPage(pdf, pageIndex, 2.0);
    return !image.isNull() && ColourName(image.pixelColor(2 * 30, 2 * 14)) == "red" &&
           ColourName(image.pixelColor(2 * 30, 2 * 26)) == "blue";
}

// Passes a document through QPDFWriter. The callback runs after the output is directed to memory
// and before write(), which is when the writer's options have to be set.
QByteArray rewrite(const QByteArray& input, const std::function<void(QPDFWriter&)>& configure)
{
    QPDF source;
    source.processMemoryFile("fixture", input.constData(), size_t(input.size()));
    QPDFWriter writer(source);
    writer.setOutputMemory();
    configure(writer);
    writer.write();
    // The buffer exists once write() has finished. Its bytes are copied because the QByteArray
    // outlives it.
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Both strings of /ID in their written form, so that two documents can be compared without regard
// to where their trailers stand.
std::string trailerId(const QByteArray& pdf)
{
    QPDF document;
    document.processMemoryFile("check", pdf.constData(), size_t(pdf.size()));
    return document.getTrailer().getKey("/ID").unparse();
}

// Input is a function rather than a finished document, so the fixture is built when a test asks
// for it.
struct UpdateCase
{
    const char* Name;
    std::function<QByteArray()> Input;
    const char* XrefMarker; // how the appended cross-reference section starts
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const UpdateCase& c, std::ostream* out)
{
    *out << c.Name;
}

class IncrementalSave : public testing::TestWithParam<UpdateCase>
{
};

// Checks an incremental save at the byte level first (prefix, marker, chain) and then as a
// document (qpdf, /ID, rendering), for each kind of cross-reference in the input.
TEST_P(IncrementalSave, AppendsAValidUpdateAfterTheUntouchedOriginal)
{
    const QByteArray input = GetParam().Input();
    const QByteArray saved = stamp(input, SaveKind::Incremental);

    // Fatal, since the lines below cut the update out of the bytes past the input's end.
    ASSERT_GT(saved.size(), input.size());
    EXPECT_TRUE(saved.startsWith(input)) << "the original bytes must stay as they are";
    const QByteArray appended = saved.mid(input.size());
    EXPECT_TRUE(appended.contains(GetParam().XrefMarker));
    // The last startxref is the one a reader starts from; a linearized file has an earlier one
    // too. Skipping the 9 letters of the keyword and taking the first line turns
    // "startxref\n1234\n%%EOF" into "1234", so the update must contain "/Prev 1234".
    const qsizetype lastStartXref = input.lastIndexOf("startxref");
    const QByteArray previous = input.mid(lastStartXref + 9).trimmed().split('\n').first().trimmed();
    EXPECT_TRUE(appended.contains("/Prev " + previous)) << "the new section must chain to the old one";

    // qpdf exits with 0 when it finds neither errors nor warnings, so even a damaged offset it
    // could recover from fails the test.
    const CommandResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, saved);
    EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
    EXPECT_EQ(trailerId(saved), trailerId(input));
    EXPECT_TRUE(stampShows(saved));
}

// Read from a device, only the update is answered, and it is the one made
// from the same bytes in memory.
TEST_P(IncrementalSave, FromADeviceAnswersTheSameUpdate)
{
    // The comparison is byte for byte between two separate saves, so the update must not contain
    // the current time or random values.
    const QByteArray input = GetParam().Input();
    const QByteArray saved = stamp(input, SaveKind::Incremental);

    QBuffer device;
    device.setData(input);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    pdf::Document document(&device);
    document.Pages().At(0).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), StampRect.topLeft(), StampRect.size());
    EXPECT_EQ(document.SaveChanges(), saved.mid(input.size()));
    EXPECT_EQ(document.LastSave(), SaveKind::Incremental);
}

// The marker shows that the update keeps the input's style: a table is followed by a table, a
// stream by a stream. Objects inside object streams can be listed in a cross-reference stream but
// not in a plain table, hence the stream marker for that case. Chopping one byte removes the final
// newline, so the update has to begin its own line. The last argument names the tests after the
// cases.
INSTANTIATE_TEST_SUITE_P(
    CrossReferenceKinds, IncrementalSave,
    testing::Values(
        UpdateCase{"Table", [] { return MakePdf({FixturePage{}}); }, "\nxref\n"},
        UpdateCase{"Stream", [] { return MakePdf({FixturePage{}}, PdfBuilder::Xref::Stream); }, "/Type /XRef"},
        UpdateCase{"Hybrid", [] { return MakePdf({FixturePage{}}, PdfBuilder::Xref::Hybrid); }, "\nxref\n"},
        // Pages inside object streams, as qpdf writes them.
        UpdateCase{"ObjectStreams",
                   [] {
                       return rewrite(MakePdf({FixturePage{}, FixturePage{}}),
                                      [](QPDFWriter& w) { w.setObjectStreamMode(qpdf_o_generate); });
                   },
                   "/Type /XRef"},
        UpdateCase{"Linearized",
                   [] {
                       return rewrite(MakePdf({FixturePage{}, FixturePage{}}),
                                      [](QPDFWriter& w) { w.setLinearization(true); });
                   },
                   "\nxref\n"},
        // No end-of-line after the last %%EOF.
        UpdateCase{"NoFinalNewline", [] { return MakePdf({FixturePage{}}).chopped(1); }, "\nxref\n"}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.Name); });

// Both pages refer to one resources object that already names /Stamp1. Stamping the first page
// must give it a dictionary of its own with /Stamp2 added, because an entry in the shared object
// would reach the second page too.
TEST(Document, SharedResourcesStayUntouchedAndNewNamesDoNotCollide)
{
    const QByteArray input = MakePdf({FixturePage{}, FixturePage{}});
    const QByteArray saved = stamp(input, SaveKind::Incremental);

    QPDF result;
    result.processMemoryFile("saved", saved.constData(), size_t(saved.size()));
    auto pages = result.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    QPDFObjectHandle stamped = pages[0].getKey("/Resources");
    QPDFObjectHandle other = pages[1].getKey("/Resources");
    EXPECT_TRUE(other.isIndirect()) << "the second page still uses the shared dictionary";
    EXPECT_EQ(other.getKey("/XObject").getKeys(), (std::set<std::string>{"/Stamp1"}));
    EXPECT_EQ(stamped.getKey("/XObject").getKeys(), (std::set<std::string>{"/Stamp1", "/Stamp2"}));
    // The page's own dictionary still points to the font object instead of holding a copy. The
    // image's transparency is carried by an /SMask stream, checked next.
    EXPECT_TRUE(stamped.getKey("/Font").getKey("/F1").isIndirect());
    EXPECT_TRUE(stamped.getKey("/XObject").getKey("/Stamp2").getDict().getKey("/SMask").isStream());
    EXPECT_FALSE(stampShows(saved, 1));
}

// An encrypted input is expected to take the full rewrite path, and the output must still be
// encrypted, pass qpdf's check and show the stamp.
TEST(Document, EncryptedDocumentIsRewrittenAndStaysEncrypted)
{
    const QByteArray input = rewrite(MakePdf({FixturePage{}}), [](QPDFWriter& w) {
        w.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    });
    const QByteArray saved = stamp(input, SaveKind::FullRewrite);

    QPDF result;
    result.processMemoryFile("saved", saved.constData(), size_t(saved.size()));
    EXPECT_TRUE(result.isEncrypted());
    const CommandResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, saved);
    EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
    EXPECT_TRUE(stampShows(saved));
}

TEST(Document, DamagedDocumentIsRewritten)
{
    // Every offset in the cross-reference table is off by the inserted comment.
    QByteArray input = MakePdf({FixturePage{}});
    // The 10 bytes go in after the header line, so the number after startxref is 10 too small as
    // well, and the objects have to be found without relying on the stored offsets.
    input.insert(input.indexOf('\n') + 1, "% shifted\n");
    pdf::Document document(input);
    document.Pages().At(0).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), StampRect.topLeft(), StampRect.size());
    const QByteArray saved = document.Save();
    EXPECT_EQ(document.LastSave(), SaveKind::FullRewrite);
    EXPECT_FALSE(document.RewriteReason().isEmpty());
    const CommandResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, saved);
    EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
    EXPECT_TRUE(stampShows(saved));
}

// A device that counts the bytes read from it.
class CountingBuffer : public QBuffer
{
public:
    // Total over the device's life, including what is read while the document is being opened.
    qint64 bytesRead = 0;

protected:
    // QIODevice's public read functions end up here, so counting at this point covers them
    // whichever one the document uses.
    qint64 readData(char* data, qint64 length) override
    {
        const qint64 read = QBuffer::readData(data, length);
        // A failed read answers -1, which must not lower the count.
        bytesRead += std::max<qint64>(read, 0);
        return read;
    }
};

TEST(Document, StampingFromADeviceReadsLittleOfALargeDocument)
{
    // Twenty pages of 128 KiB of content each; the stamp goes on the first.
    FixturePage large;
    // Each page's content is 131072 spaces plus 6 bytes, so the document is a little over 2.6
    // million bytes. The limit of a tenth is therefore about the content of two pages, and reading
    // the content of the unstamped pages would exceed it.
    large.Content = QByteArray(128 * 1024, ' ') + "0 0 m\n";
    const QByteArray input = MakePdf(QList<FixturePage>(20, large));

    CountingBuffer device;
    device.setData(input);
    // Unbuffered keeps QIODevice from reading ahead into its own buffer, which would add bytes to
    // the count that the document never asked for.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    pdf::Document document(&device);
    document.Pages().At(0).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), StampRect.topLeft(), StampRect.size());
    const QByteArray update = document.SaveChanges();
    ASSERT_EQ(document.LastSave(), SaveKind::Incremental);
    EXPECT_LT(device.bytesRead, input.size() / 10) << "of " << input.size() << " bytes";
    // SaveChanges answers the update without the original, so the two are joined to get a document
    // that can be rendered.
    EXPECT_TRUE(stampShows(input + update));
}

// A file that another program shortens while the document is open makes the
// save fail, rather than answer an update for content that is gone.
TEST(Document, FileShortenedWhileOpenIsAnError)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray input = MakePdf({FixturePage{}, FixturePage{}});
    ASSERT_EQ(file.write(input), input.size());
    // The bytes must have left Qt's write buffer before the document reads the file, and the
    // position goes back to the start.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.seek(0));

    pdf::Document document(&file);
    document.Pages().At(1).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), StampRect.topLeft(), StampRect.size());
    // The cut comes after opening and drawing, so the error has to be raised by the save itself.
    // Half the file also loses the cross-reference table at its end.
    ASSERT_TRUE(file.resize(input.size() / 2));
    EXPECT_THROW(document.SaveChanges(), pdf::PdfError);
}

// With nothing drawn there is no update to append, so the result equals the input byte for byte.
TEST(Document, SavingWithoutDrawingReturnsTheBytesUnchanged)
{
    const QByteArray input = MakePdf({FixturePage{}});
    pdf::Document document(input);
    EXPECT_EQ(document.Save(), input);
}

// Run holds the whole failing action, including the construction of the objects it needs, so that
// nothing throws outside EXPECT_THROW.
struct FailureCase
{
    const char* Name;
    std::function<void()> Run;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.Name;
}

class Failures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(Failures, RaisePdfError)
{
    EXPECT_THROW(GetParam().Run(), pdf::PdfError);
}

// Does not save: a bad rectangle has to be refused by the time DrawImage returns, not later when
// the document is written.
void drawAt(QPointF location, QSizeF size, const FixturePage& page = {})
{
    pdf::Document document(MakePdf({page}));
    document.Pages().At(0).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), location, size);
}

// The fixture page (200 x 100 points) turned a quarter: shown 100 wide, 200 high.
FixturePage turned()
{
    FixturePage page;
    page.Rotate = "90";
    return page;
}

// Page indices start at 0, so 1 is already past the end of a one-page document. The empty document
// is built with braces because parentheses around QByteArray() would declare a function. On the
// turned page, shown 100 x 200, x 120 lies beyond the right edge, and y 200 starts exactly at the
// bottom edge.
INSTANTIATE_TEST_SUITE_P(
    Document, Failures,
    testing::Values(
        FailureCase{"NotAPdf", [] { pdf::Document document(QByteArray("this is no document")); }},
        FailureCase{"Empty", [] { pdf::Document document{QByteArray()}; }},
        FailureCase{"PageBeforeTheFirst", [] { pdf::Document(MakePdf({FixturePage{}})).Pages().At(-1); }},
        FailureCase{"PagePastTheLast", [] { pdf::Document(MakePdf({FixturePage{}})).Pages().At(1); }},
        FailureCase{"NotAnImage", [] { pdf::Bitmap bitmap(QByteArray("GIF89a broken")); }},
        FailureCase{"NegativeSize", [] { drawAt({10, 10}, {-1, 10}); }},
        FailureCase{"NotFinite", [] { drawAt({std::nan(""), 10}, {10, 10}); }},
        // Off the page as it is shown, though inside its unturned box.
        FailureCase{"RightOfATurnedPage", [] { drawAt({120, 10}, {40, 20}, turned()); }},
        FailureCase{"BelowATurnedPage", [] { drawAt({10, 200}, {40, 20}, turned()); }},
        FailureCase{"DrawAfterSave",
                    [] {
                        pdf::Document document(MakePdf({FixturePage{}}));
                        // The page is fetched before the save, so the error must come from asking
                        // an existing page for its graphics after the document has been saved.
                        pdf::Page page = document.Pages().At(0);
                        document.Save();
                        page.Graphics();
                    }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

} // namespace
