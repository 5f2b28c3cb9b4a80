#include "app/services/FakeFileService.h"
#include "app/signing/SignatureStamper.h"
#include "DocumentChanges.h"
#include "host/AppDataFiles.h"
#include "platform/pdf/Bitmap.h"
#include "platform/pdf/Document.h"
#include "PdfBuilder.h"
#include "PdfChecks.h"
#include "SignedPdf.h"
#include "service_client/contracts/Service1Record17.h"
#include "support/RecordingLogger.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace penmark;
using namespace penmark::test;

namespace {

const QString DocumentPath = QStringLiteral("jobs/contract.pdf");

std::shared_ptr<Service1Record06> item(qint32 page, float scale, qint32 x, qint32 y, QByteArray size = {})
{
    auto record = std::make_shared<Service1Record06>();
    record->SetPageNumber(page);
    record->SetStampScale(scale);
    record->SetStampX(x);
    record->SetStampY(y);
    record->SetValue045(size);
    return record;
}

// ---- Where the stamp goes -------------------------------------------------

struct PlacementCase
{
    const char* Name;
    QSize Bitmap;
    float Scale;
    QByteArray Size; // the item's stamp size bytes
    StampSizeRule Rule;
    QRectF Expected; // on a page 842 points high, stamp at x 50, y 100
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.Name;
}

class Placement : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(Placement, FollowsScaleAndStampSize)
{
    const PlacementCase& c = GetParam();
    const QRectF rect = SignatureStamper::Placement(*item(1, c.Scale, 50, 100, c.Size), c.Bitmap, 842, c.Rule);
    EXPECT_FLOAT_EQ(float(rect.x()), float(c.Expected.x()));
    EXPECT_FLOAT_EQ(float(rect.y()), float(c.Expected.y()));
    EXPECT_FLOAT_EQ(float(rect.width()), float(c.Expected.width()));
    EXPECT_FLOAT_EQ(float(rect.height()), float(c.Expected.height()));
}

const QByteArray Size200x80 = R"({"Width": 200, "Height": 80})";
const auto Given = StampSizeRule::GivenSize;
const auto Fit = StampSizeRule::FitWidth;

INSTANTIATE_TEST_SUITE_P(
    Stamp, Placement,
    testing::Values(
        PlacementCase{"BitmapSize", {300, 100}, 0, {}, Given, {50, 642, 300, 100}},
        PlacementCase{"NegativeScaleIgnored", {300, 100}, -2, {}, Given, {50, 642, 300, 100}},
        PlacementCase{"HalfScale", {300, 100}, 0.5f, {}, Given, {50, 692, 150, 50}},
        PlacementCase{"GivenSize", {300, 100}, 0, Size200x80, Given, {50, 662, 200, 80}},
        PlacementCase{"FitWidth", {300, 100}, 0, Size200x80, Fit, {50, 842 - (100 + 66.666664f), 200, 66.666664f}},
        PlacementCase{"FitWidthAfterScale", {300, 100}, 0.5f, R"({"Width": 300})", Fit, {50, 642, 300, 100}},
        PlacementCase{"MemberNamesIgnoreCase", {300, 100}, 0, R"({"width": 200, "HEIGHT": 80})", Given,
                      {50, 662, 200, 80}},
        PlacementCase{"FitWidthIgnoresZeroHeight", {300, 100}, 0, R"({"Width": 200, "Height": 0})", Fit,
                      {50, 842 - (100 + 66.666664f), 200, 66.666664f}},
        // Sizes that would divide by zero or hide the stamp are ignored.
        PlacementCase{"ZeroWidthIgnoredWhenFitting", {300, 100}, 0.5f, R"({"Width": 0, "Height": 80})", Fit,
                      {50, 692, 150, 50}},
        PlacementCase{"ZeroHeightIgnoredWhenGiven", {300, 100}, 0, R"({"Width": 200, "Height": 0})", Given,
                      {50, 642, 300, 100}},
        PlacementCase{"NegativeWidthIgnored", {300, 100}, 0, R"({"Width": -5, "Height": 80})", Given,
                      {50, 642, 300, 100}},
        // Sizes that cannot be read leave the size before.
        PlacementCase{"NotJson", {300, 100}, 0.5f, "Signed electronically", Given, {50, 692, 150, 50}},
        PlacementCase{"NotAnObject", {300, 100}, 0, "[200, 80]", Fit, {50, 642, 300, 100}},
        PlacementCase{"FractionalWidth", {300, 100}, 0, R"({"Width": 200.5, "Height": 80})", Given,
                      {50, 642, 300, 100}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.Name); });

// ---- Stamping a stored document ----------------------------------------------

// A file service whose write-back can refuse or fail.
class Files : public FakeFileService
{
public:
    enum class Write
    {
        Works,
        Refuses,
        Throws,
    };
    Write write = Write::Works;

    bool WriteStream(const QString& fileName, const QByteArray& content) override
    {
        if (write == Write::Throws)
            throw Error(QStringLiteral("disk full"));
        return write == Write::Works && FakeFileService::WriteStream(fileName, content);
    }
};

// A job whose document is a two-page PDF of 200 x 100 point pages.
struct Job
{
    Service1Record17 record;
    Files files;
    QByteArray original = MakePdf({FixturePage{}, FixturePage{}});

    Job()
    {
        auto document = std::make_shared<Service1Record03>();
        document->SetFileName(DocumentPath);
        record.SetDocument(document);
        files.files.insert(DocumentPath, original);
    }

    // Stamps the document as the file holds it now (the document shown) and
    // answers the stamped document.
    QByteArray stamp(const Service1Record06& signingItem, const QByteArray& image = TestImagePng())
    {
        QByteArray document = files.files.value(DocumentPath);
        SignatureStamper::StampSignature(record, signingItem, image, document, &files, StampSizeRule::GivenSize);
        return document;
    }
};

bool stampedAt(const QByteArray& pdf, int pageIndex, QRectF rect)
{
    const QImage image = RenderPage(pdf, pageIndex, 2.0);
    auto at = [&](double x, double y) { return ColourName(image.pixelColor(int(2 * x), int(2 * y))); };
    return !image.isNull() && at(rect.x() + 0.3 * rect.width(), rect.y() + 0.25 * rect.height()) == "red" &&
           at(rect.x() + 0.3 * rect.width(), rect.y() + 0.75 * rect.height()) == "blue";
}

TEST(StampSignature, DrawsOnTheItemsPageMeasuredFromTheBottomAndWritesTheFileBack)
{
    RecordingLogger logger;
    for (int page : {1, 2}) {
        Job job;
        // 40 x 20 image at half scale: 20 x 10 points, bottom edge 60 points above the page's bottom.
        const QByteArray stamped = job.stamp(*item(page, 0.5f, 30, 60));

        EXPECT_TRUE(stamped.startsWith(job.original));
        EXPECT_EQ(job.files.files.value(DocumentPath), stamped);
        EXPECT_TRUE(stampedAt(stamped, page - 1, {30, 100 - 60 - 10, 20, 10})) << "page " << page;
        EXPECT_FALSE(stampedAt(stamped, 2 - page, {30, 30, 20, 10})) << "page " << page;
        const CommandResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, stamped);
        EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
    }
    EXPECT_TRUE(logger.Contains(QStringLiteral("Stamped document saved: ") + DocumentPath));
}

TEST(StampSignature, StampsOnTopOfAnEarlierStamp)
{
    Job job;
    job.stamp(*item(1, 0, 10, 10));
    const QByteArray second = job.stamp(*item(1, 0, 120, 10));
    EXPECT_TRUE(stampedAt(second, 0, {10, 70, 40, 20}));
    EXPECT_TRUE(stampedAt(second, 0, {120, 70, 40, 20}));
}

// Through the desktop file service the update is written after a kernel copy
// of the stored file; a signature made before the stamp still verifies.
TEST(StampSignature, ThroughTheDesktopFileServiceKeepsAnEarlierSignature)
{
    host::AppDataFiles files;
    const QByteArray original = MakeSignedPdf();
    ASSERT_TRUE(files.WriteStream(DocumentPath, original));
    Service1Record17 job;
    auto document = std::make_shared<Service1Record03>();
    document->SetFileName(DocumentPath);
    job.SetDocument(document);

    QByteArray stamped = original;
    SignatureStamper::StampSignature(job, *item(1, 0, 100, 60), TestImagePng(), stamped, &files,
                                     StampSizeRule::GivenSize);

    EXPECT_TRUE(stamped.startsWith(original));
    EXPECT_EQ(files.OpenStream(DocumentPath, 0), stamped);
    EXPECT_TRUE(stampedAt(stamped, 0, {100, 100 - 60 - 20, 40, 20}));
    const CommandResult signature = RunTool(QStringLiteral("pdfsig"), {}, stamped);
    EXPECT_TRUE(signature.Output.contains(QStringLiteral("Signature is Valid"))) << signature.Output.toStdString();
    const CommandResult check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check")}, stamped);
    EXPECT_EQ(check.ExitCode, 0) << check.Output.toStdString();
}

// The stamped document handed back is the shown document's own buffer grown
// by the update, with no second buffer of the whole document and nothing read
// back from the file, through either file service; and it is what the file
// now holds: the shown bytes followed by the update the stamp makes on them.
TEST(StampSignature, GrowsTheShownBytesByTheUpdateTheFileNowHolds)
{
    const std::pair<const char*, std::function<std::shared_ptr<IFileService>()>> services[] = {
        {"in memory", [] { return std::make_shared<Files>(); }},
        {"desktop", [] { return std::make_shared<host::AppDataFiles>(); }},
    };
    const QByteArray original = MakePdf({FixturePage{}, FixturePage{}});
    const auto signingItem = item(2, 0.5f, 30, 60);
    Service1Record17 job;
    auto jobDocument = std::make_shared<Service1Record03>();
    jobDocument->SetFileName(DocumentPath);
    job.SetDocument(jobDocument);
    // The same stamp on the original, made apart.
    pdf::Document apart(original);
    const QRectF rect = SignatureStamper::Placement(*signingItem, {40, 20}, 100, StampSizeRule::GivenSize);
    apart.Pages().At(1).Graphics().DrawImage(pdf::Bitmap(TestImagePng()), rect.topLeft(), rect.size());
    const QByteArray update = apart.SaveChanges();
    ASSERT_FALSE(update.isEmpty());

    for (const auto& [name, makeService] : services) {
        const std::shared_ptr<IFileService> files = makeService();
        ASSERT_TRUE(files->WriteStream(DocumentPath, original)) << name;
        // The page's own bytes, held nowhere else, with room to grow.
        QByteArray document(original.constData(), original.size());
        document.reserve(original.size() + 64 * 1024);
        const char* const buffer = document.constData();

        SignatureStamper::StampSignature(job, *signingItem, TestImagePng(), document, files.get(),
                                         StampSizeRule::GivenSize);

        EXPECT_EQ(document, original + update) << name;
        EXPECT_EQ(files->OpenStream(DocumentPath, 0), document) << name;
        EXPECT_EQ(document.constData(), buffer) << name << ": the stamped document is in a buffer of its own";
    }
}

struct FailureCase
{
    const char* Name;
    std::function<void(Job&)> Arrange;
    std::shared_ptr<Service1Record06> Item;
    QByteArray Image;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.Name;
}

class Failures : public testing::TestWithParam<FailureCase>
{
};

TEST_P(Failures, AreReportedAndLeaveTheFileAndTheShownDocumentAsTheyWere)
{
    RecordingLogger logger;
    Job job;
    if (GetParam().Arrange)
        GetParam().Arrange(job);
    const QByteArray before = job.files.files.value(DocumentPath);
    QByteArray document(before.constData(), before.size());
    EXPECT_THROW(SignatureStamper::StampSignature(job.record, *GetParam().Item, GetParam().Image, document,
                                                  &job.files, StampSizeRule::GivenSize),
                 StampError);
    EXPECT_EQ(job.files.files.value(DocumentPath), before);
    EXPECT_EQ(document, before);
}

INSTANTIATE_TEST_SUITE_P(
    StampSignature, Failures,
    testing::Values(
        FailureCase{"PageZero", {}, item(0, 0, 10, 10), TestImagePng()},
        FailureCase{"PastTheLastPage", {}, item(3, 0, 10, 10), TestImagePng()},
        FailureCase{"UnreadableImage", {}, item(1, 0, 10, 10), "not an image"},
        FailureCase{"MissingFile", [](Job& job) { job.files.files.clear(); }, item(1, 0, 10, 10), TestImagePng()},
        FailureCase{"NotAPdf", [](Job& job) { job.files.files.insert(DocumentPath, "plain text"); },
                    item(1, 0, 10, 10), TestImagePng()},
        // The stamped document must not be shown as signed when the file
        // still holds the old one.
        FailureCase{"WriteBackRefused", [](Job& job) { job.files.write = Files::Write::Refuses; }, item(1, 0, 10, 10),
                    TestImagePng()},
        FailureCase{"WriteBackThrows", [](Job& job) { job.files.write = Files::Write::Throws; }, item(1, 0, 10, 10),
                    TestImagePng()}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

// Stamps that miss the 200 x 100 point page or cannot be written as PDF
// numbers (the test image is 40 x 20 pixels).
INSTANTIATE_TEST_SUITE_P(
    StampBounds, Failures,
    testing::Values(
        FailureCase{"RightOfThePage", {}, item(1, 0, 100000, 10), TestImagePng()},
        FailureCase{"LeftOfThePage", {}, item(1, 0, -100000, 10), TestImagePng()},
        FailureCase{"AboveThePage", {}, item(1, 0, 10, 100000), TestImagePng()},
        FailureCase{"BelowThePage", {}, item(1, 0, 10, -100000), TestImagePng()},
        FailureCase{"TouchingTheRightEdgeOnly", {}, item(1, 0, 200, 10), TestImagePng()},
        FailureCase{"HugeScale", {}, item(1, 1e30f, 10, 10), TestImagePng()},
        FailureCase{"InfiniteScale", {}, item(1, std::numeric_limits<float>::infinity(), 10, 10), TestImagePng()},
        FailureCase{"LargestStampSize", {}, item(1, 0, 10, 10, R"({"Width": 2147483647, "Height": 80})"),
                    TestImagePng()}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

TEST(StampSignature, WithoutAFileServiceIsReported)
{
    Job job;
    QByteArray document = job.original;
    EXPECT_THROW(SignatureStamper::StampSignature(job.record, *item(1, 0, 10, 10), TestImagePng(), document, nullptr,
                                                  StampSizeRule::FitWidth),
                 StampError);
}

// ---- Through the desktop file service ------------------------------------------

// The job's document as a file of the desktop file service.
struct StoredJob
{
    host::AppDataFiles files;
    Service1Record17 job;
    QByteArray original = MakePdf({FixturePage{}, FixturePage{}});
    QString path;

    StoredJob()
    {
        auto document = std::make_shared<Service1Record03>();
        document->SetFileName(DocumentPath);
        job.SetDocument(document);
        EXPECT_TRUE(files.WriteStream(DocumentPath, original));
        path = *files.GetFullPath(DocumentPath);
    }

    // Stamps `document`, the document shown, which becomes the stamped one.
    void stamp(QByteArray& document)
    {
        SignatureStamper::StampSignature(job, *item(1, 0, 10, 10), TestImagePng(), document, &files,
                                         StampSizeRule::GivenSize);
    }

    QStringList folderFiles() const { return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden); }
};

class ChangedSinceShown : public testing::TestWithParam<DocumentChange>
{
};

// Another program changes the document file after the signing page has read
// it for showing: the signature is not put on whatever the file holds now.
TEST_P(ChangedSinceShown, IsRefusedAndTheFileLeftAsItIs)
{
    RecordingLogger logger;
    StoredJob stored;
    const QByteArray shown = *stored.files.OpenStream(DocumentPath, 0);
    GetParam().change(stored.path, shown);
    const QByteArray changed = ReadDocumentFile(stored.path);
    ASSERT_NE(changed, shown);

    QByteArray document = shown;
    try {
        stored.stamp(document);
        ADD_FAILURE() << "the changed document was stamped";
    } catch (const DocumentChangedError& error) {
        EXPECT_EQ(ErrorText(error), SignatureStamper::ChangedText(DocumentPath));
    }
    EXPECT_EQ(document, shown);
    EXPECT_EQ(ReadDocumentFile(stored.path), changed);
    EXPECT_EQ(stored.folderFiles(), QStringList{QFileInfo(stored.path).fileName()});
}

INSTANTIATE_TEST_SUITE_P(StampSignature, ChangedSinceShown, testing::ValuesIn(DocumentChanges), DocumentChangeName);

// The stamped bytes answered are the application's own: another program that
// shortens or rewrites the stamped file afterwards changes none of them.
TEST(StampSignature, AnsweredBytesStayWhateverHappensToTheFileLater)
{
    const std::pair<const char*, std::function<void(const QString&, qint64)>> changes[] = {
        {"truncated to nothing", [](const QString& path, qint64) { ASSERT_TRUE(QFile::resize(path, 0)); }},
        {"rewritten in place",
         [](const QString& path, qint64 size) { WriteDocumentFile(path, QByteArray(size, 'x'), QIODevice::ReadWrite); }},
    };
    for (const auto& [name, change] : changes) {
        StoredJob stored;
        QByteArray stamped = stored.original;
        stored.stamp(stamped);
        const QByteArray kept(stamped.constData(), stamped.size());
        change(stored.path, stamped.size());
        // Every byte is looked at.
        EXPECT_EQ(stamped, kept) << name;
        EXPECT_TRUE(stamped.startsWith(stored.original)) << name;
    }
}

// The number of mappings of files in `folder` this process holds.
int mappingsIn(const QString& folder)
{
    const QByteArray prefix = QFile::encodeName(QDir(folder).canonicalPath()) + '/';
    int count = 0;
    for (const QByteArray& line : ReadDocumentFile(QStringLiteral("/proc/self/maps")).split('\n'))
        count += line.contains(prefix) ? 1 : 0;
    return count;
}

// A document stamped again and again, as a signing page does with one item
// after the other: only the version in hand is held, none of the files that
// later versions replaced.
TEST(StampSignature, OnlyTheLatestStampedVersionIsHeld)
{
    StoredJob stored;
    QByteArray shown = stored.original;
    for (int i = 0; i < 20; ++i)
        stored.stamp(shown);
    EXPECT_EQ(ReadDocumentFile(stored.path), shown);
    EXPECT_LE(mappingsIn(host::AppDataFiles::FilesFolder()), 1);
}

} // namespace
