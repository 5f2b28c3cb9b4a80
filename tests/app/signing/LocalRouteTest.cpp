// The local route: a job kept on the device as one stored request with one
// prepared entry per item, its document stamped when the job asks for it,
// resumed from a stored record, and what a failure leaves behind.
#include "DocumentChanges.h"
#include "SigningPageFixture.h"

#include "app/signing/LocalSubmitRoute.h"
#include "app/signing/PdfView.h"
#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureSerializer.h"
#include "app/signing/SignatureStamper.h"
#include "host/AppDataFiles.h"
#include "platform/ui/Overlay.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace penmark;
using namespace penmark::test;

namespace {

using penmark::test::PrintTo;

class LocalRouteFixture : public SigningPageFixture
{
protected:
    static QString opened(const QString& text) { return CryptoService::DecryptText(text).value_or(QString()); }

    // Opens a page on the stored route (LocalRoute set before the first
    // appearance) with `record` as the job's stored record.
    SigningPageBase* OpenStored(const PageVariant& variant, std::shared_ptr<Service1Record17> job, int delay,
                                const std::optional<StoredRequest>& record)
    {
        SigningPageBase* page = Open(variant, std::move(job), MakeRequest(delay), false);
        page->SetLocalRoute(true);
        page->SetLocalRecord(record);
        app.SetMainPage(new ui::NavigationPage(page));
        app.Window()->show();
        EXPECT_TRUE(WaitUntil([page] { return !page->FirstAppearance(); }));
        return page;
    }

    // A stored record of a job with `entries` prepared entries.
    StoredRequest storedRecord(int entries)
    {
        StoredRequest stored;
        stored.SetKey(QStringLiteral("stored-key"));
        QStringList texts;
        for (int i = 0; i < entries; ++i)
            texts << QStringLiteral("{}");
        stored.SetEntries(texts);
        database->Save(stored);
        return stored;
    }

    StoredRequest onlyRecord() const
    {
        const QList<StoredRequest> records = database->GetAll();
        EXPECT_EQ(records.size(), 1);
        return records.isEmpty() ? StoredRequest() : records.first();
    }
};

class LocalRouteTest : public LocalRouteFixture, public testing::WithParamInterface<PageVariant>
{
};

TEST_P(LocalRouteTest, EachItemIsKeptInTheJobsRecordAndStampedIntoTheDocument)
{
    const QByteArray original = files->files.value(DocumentFile);
    AppState::SetIsBusy(true);
    SigningPageBase* page = Open(GetParam(), MakeJob({QString(), QString()}, false, 4), MakeRequest(-1));
    const SignatureResult first = Handwriting(QStringLiteral("finger"));

    Answer(page, first);

    StoredRequest record = onlyRecord();
    EXPECT_EQ(opened(record.Key()), QStringLiteral("JOB-TEXT-1"));
    const auto job = soap::DataContractJson::FromJsonText<Service1Record17>(opened(record.JobData()).toUtf8());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Value165(), QStringLiteral("JOB-TEXT-1"));
    const QJsonObject request = QJsonDocument::fromJson(opened(record.PageData()).toUtf8()).object();
    EXPECT_EQ(RequestHolder::FromJson(request).Definition().Text1(), QStringLiteral("REQ-1"));
    EXPECT_EQ(record.Label(), QStringLiteral("job value"));
    EXPECT_FALSE(record.FirstFlag());
    EXPECT_TRUE(record.SecondFlag());
    ASSERT_EQ(record.Entries().value_or(QStringList()).size(), 1);
    const auto entry = entryAt(record, 0);
    EXPECT_EQ(entry->Value175(), QStringLiteral("ITEM-1"));
    EXPECT_EQ(entry->Value176(), first.Image);
    EXPECT_EQ(entry->Value178(), 0);
    const SignatureData data = SignatureBinaryFormat::ReadSignatureData(signatureDataOf(*entry));
    const SignatureSerializer::TextPrefixed points = SignatureSerializer::SplitTextPrefix(data.PointData);
    EXPECT_EQ(points.Prefix, QStringLiteral("finger"));
    EXPECT_EQ(SignatureBinaryFormat::ReadPoints(points.Stream), *first.Points);
    EXPECT_EQ(data.Metadata.InputType, QStringLiteral("finger"));

    const QByteArray stamped = files->files.value(DocumentFile);
    EXPECT_NE(stamped, original);
    EXPECT_TRUE(stamped.startsWith(original));
    EXPECT_EQ(page->DocumentBytes(), stamped);
    EXPECT_EQ(page->DocumentView->Document(), stamped);
    EXPECT_EQ(page->CurrentIndex(), 1);
    EXPECT_EQ(AppState::CurrentItemId(), QStringLiteral("ITEM-2"));
    EXPECT_TRUE(alerts->Texts().contains(
        QStringLiteral("Signed|The signature is kept on this device. Signatures still to do: 1.")));
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(AppState::IsBusy());
    EXPECT_TRUE(Outcomes().isEmpty());

    // The phone page opens the next capture with the item; the tablet page
    // waits for the sign button on this route.
    if (GetParam().variant == SigningPageVariant::Tablet) {
        ASSERT_TRUE(WaitUntil([] { return !CaptureShown(); }));
        QTest::mouseClick(page->SignButton, Qt::LeftButton);
    }
    Answer(page, Handwriting());

    record = onlyRecord();
    ASSERT_EQ(record.Entries().value_or(QStringList()).size(), 2);
    EXPECT_EQ(entryAt(record, 1)->Value175(), QStringLiteral("ITEM-2"));
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
    EXPECT_NE(files->files.value(DocumentFile), stamped);
    EXPECT_TRUE(alerts->Texts().contains(QStringLiteral("Signed|All signatures of the document are kept on this device.")));
    EXPECT_EQ(Outcomes(), QStringList{QStringLiteral("REQ-1:0")});
}

TEST_P(LocalRouteTest, AStoredRecordTakesTheEntriesOfTheItemsLeft)
{
    const StoredRequest stored = storedRecord(2);
    SigningPageBase* page = OpenStored(GetParam(), MakeJob({QString(), QString(), QString(), QString()}), -1, stored);
    EXPECT_FALSE(page->KeepLocally());
    EXPECT_EQ(page->CurrentIndex(), 2);

    Answer(page, Handwriting());

    const StoredRequest record = onlyRecord();
    EXPECT_EQ(record.Key(), QStringLiteral("stored-key"));
    ASSERT_EQ(record.Entries().value_or(QStringList()).size(), 3);
    EXPECT_EQ(entryAt(record, 2)->Value175(), QStringLiteral("ITEM-3"));
    EXPECT_EQ(page->CurrentIndex(), 3);
}

// A stored job whose address record says "service": an item without
// signature goes to the service (only a signature is kept on the stored
// route); after its last item the record is written back and the file
// service is told that the job is finished.
TEST_P(LocalRouteTest, TheLastItemOfAStoredJobWithoutSignatureGoesToTheServiceAndFinishesTheJob)
{
    ServeSubmissions({SubmissionAnswer(QByteArray("%PDF-declined"))});
    const StoredRequest stored = storedRecord(1);
    SigningPageBase* page =
        OpenStored(GetParam(), MakeJob({QStringLiteral("I agree."), QStringLiteral("I agree.")}), 5, stored);
    ASSERT_EQ(page->CurrentIndex(), 1);

    QTest::mouseClick(page->NoSignatureButton, Qt::LeftButton);
    page->SubmitWithoutSignature();
    ASSERT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }, 15000));

    const QList<peer::ServiceCall> calls = Submissions();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().Value(QStringLiteral("arg0/Value168/Service1Record20/Value175")), QStringLiteral("ITEM-2"));
    EXPECT_EQ(calls.first().Value(QStringLiteral("arg0/Value168/Service1Record20/Value178")), QStringLiteral("7"));
    EXPECT_EQ(AppState::SubmitModeText(), AppState::InitialSubmitModeText);
    EXPECT_EQ(onlyRecord().Entries().value_or(QStringList()).size(), 1) << "nothing more is kept";
    // The item without a signature is not counted as signed.
    EXPECT_EQ(page->MessageLabel->text(), QStringLiteral("Done: 1 of 2 items signed, 1 submitted without a signature."));
    EXPECT_EQ(page->DocumentBytes(), QByteArray("%PDF-declined"));
    EXPECT_EQ(files->finishedJobs, QStringList{QStringLiteral("JOB-TEXT-1")});
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(AppState::IsBusy());
    // Either page then ends the job (nothing is left to press): a stored job
    // gets a new root page.
    EXPECT_EQ(navigator.calls, QStringList{QStringLiteral("ShowNewRootPage")});
}

TEST_P(LocalRouteTest, AnItemWithoutSignatureIsKeptAsSuchForThisSubmissionOnly)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QStringLiteral("I agree."), QString()}, false), MakeRequest(0));

    QTest::mouseClick(page->NoSignatureButton, Qt::LeftButton);
    page->SubmitWithoutSignature();
    ASSERT_TRUE(WaitUntil([page] { return page->RunningWorkflows() == 0; }, 15000));

    const StoredRequest record = onlyRecord();
    EXPECT_TRUE(record.FirstFlag());
    ASSERT_EQ(record.Entries().value_or(QStringList()).size(), 1);
    EXPECT_EQ(entryAt(record, 0)->Value178(), 7);
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::FailedText);
    EXPECT_FALSE(page->ConfirmPanel->isVisible());
    EXPECT_EQ(AppState::SubmitModeText(), AppState::InitialSubmitModeText);
    // The decline ends the job on either page (nothing is left to press
    // there): the endpoint hears it, and the caller gets control back.
    EXPECT_EQ(navigator.calls, QStringList{QStringLiteral("ReturnToCaller")});
    EXPECT_EQ(Outcomes(), QStringList{QStringLiteral("REQ-1:7")});
}

INSTANTIATE_TEST_SUITE_P(Variants, LocalRouteTest, testing::Values(PhonePage, TabletPage), VariantName);

// ---- Failures ----------------------------------------------------------------------------------

struct FailureCase
{
    const char* name;
    std::function<void(FakeFileService&, Service1Record17&)> arrange;
    // Entries the job's record holds afterwards (-1: no record).
    int entries;
    // The page is on the stored route without a stored record (and the job
    // is not one kept on the device).
    bool storedRouteWithoutRecord = false;
    // `arrange` runs once the page is open (before: it runs first).
    bool afterOpening = false;
};

class LocalRouteFailure : public LocalRouteFixture, public testing::WithParamInterface<FailureCase>
{
};

// The job's one item fails: nothing is told to the request endpoint, the
// job does not end, and the signer can sign the item again.
TEST_P(LocalRouteFailure, StopsTheItemWithAShownErrorAndLeavesNothingBusy)
{
    const FailureCase& c = GetParam();
    auto job = MakeJob({QString()}, c.storedRouteWithoutRecord, 4);
    if (!c.afterOpening)
        c.arrange(*files, *job);
    const QByteArray shown = files->files.value(DocumentFile);
    AppState::SetIsBusy(true);
    SigningPageBase* page =
        c.storedRouteWithoutRecord ? OpenStored(TabletPage, job, 0, std::nullopt) : Open(TabletPage, job, MakeRequest(0));
    if (c.afterOpening)
        c.arrange(*files, *job);
    const QByteArray original = files->files.value(DocumentFile);

    Answer(page, Handwriting());

    ASSERT_EQ(alerts->Alerts().size(), 1);
    EXPECT_TRUE(alerts->Alerts().first().Request.Message.startsWith(SigningPageBase::ErrorTitle));
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_NE(page->MessageLabel->text(), SigningPageBase::CompletedText);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(page->BusyOverlay->isVisible());
    EXPECT_FALSE(AppState::IsBusy());
    EXPECT_TRUE(page->SignButton->isEnabled());
    EXPECT_EQ(files->files.value(DocumentFile), original);
    EXPECT_EQ(page->DocumentView->Document(), shown);
    EXPECT_TRUE(Outcomes().isEmpty());
    EXPECT_TRUE(navigator.calls.isEmpty());
    const QList<StoredRequest> records = AppState::Database() ? AppState::Database()->GetAll() : QList<StoredRequest>{};
    if (c.entries < 0) {
        EXPECT_TRUE(records.isEmpty());
    } else {
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records.first().Entries().value_or(QStringList()).size(), c.entries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalRouteFailure,
    testing::Values(
        FailureCase{"no_database", [](FakeFileService&, Service1Record17&) { AppState::SetDatabase(nullptr); }, -1},
        FailureCase{"no_server_certificate",
                    [](FakeFileService&, Service1Record17& job) {
                        job.Value003()->SetValue027(QStringLiteral("<ServerConfiguration><Server/></ServerConfiguration>"));
                    },
                    0},
        FailureCase{"stamp_page_missing",
                    [](FakeFileService&, Service1Record17& job) { job.SigningItems()->at(0)->SetPageNumber(9); }, 0},
        FailureCase{"document_gone_after_it_was_shown",
                    [](FakeFileService& files, Service1Record17&) {
                        files.files.remove(QStringLiteral("jobs/lease.pdf"));
                    },
                    0, false, true},
        FailureCase{"stored_route_without_record", [](FakeFileService&, Service1Record17&) {}, -1, true}),
    CaseName<FailureCase>);

// ---- The document file is not the document shown when the page opens -------------------------

struct FileBeforeOpening
{
    const char* name;
    std::function<void(const QString& path, const QByteArray& shown)> change;
    // What the signer is told, for the job's file name.
    QString (*told)(const QString& fileName);
};

std::vector<FileBeforeOpening> filesBeforeOpening()
{
    // Each change another program can make after the page has shown the
    // document, made before it opens ("Appended" is what an earlier run's
    // stamp leaves: the document followed by an update), and a missing file.
    std::vector<FileBeforeOpening> cases;
    for (const DocumentChange& change : DocumentChanges)
        cases.push_back({change.name, change.change, &LocalSubmitRoute::NotTheDocumentText});
    cases.push_back({"Missing", [](const QString& path, const QByteArray&) { ASSERT_TRUE(QFile::remove(path)); },
                     &LocalSubmitRoute::UnreadableFileText});
    return cases;
}

class LocalRouteDocumentNotShown : public LocalRouteFixture, public testing::WithParamInterface<FileBeforeOpening>
{
};

// The job's document file is a file of the desktop file service that no
// longer holds the document the page shows (the request's). The page says
// so as it opens, even though the request silences its messages, offers no
// Sign (the phone page would open the capture at once), stamps and keeps
// nothing, and the road goes on as at the end of a job.
TEST_P(LocalRouteDocumentNotShown, IsRefusedAsThePageOpensAndNothingCanBeSigned)
{
    auto desktop = std::make_shared<host::AppDataFiles>();
    const QByteArray shown = files->files.value(DocumentFile);
    ASSERT_TRUE(desktop->WriteStream(DocumentFile, shown));
    AppState::SetFileService(desktop);
    const QString path = *desktop->GetFullPath(DocumentFile);
    GetParam().change(path, shown);
    const bool existed = QFile::exists(path);
    const QByteArray before = ReadDocumentFile(path);
    ASSERT_NE(before, shown);
    AppState::SetIsBusy(true);

    SigningPageBase* page = Open(PhonePage, MakeJob({QString(), QString()}, false, 4), MakeRequest(0));

    ASSERT_TRUE(WaitUntil([&] { return !navigator.calls.isEmpty(); })) << alerts->Texts().join(u'\n').toStdString();
    ASSERT_EQ(alerts->Alerts().size(), 1) << alerts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(alerts->Alerts().first().Request.Title, SigningPageBase::DocumentRefusedTitle);
    EXPECT_EQ(alerts->Alerts().first().Request.Message, GetParam().told(QString::fromLatin1(DocumentFile)));
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::DocumentRefusedText);
    EXPECT_FALSE(CaptureShown());
    EXPECT_FALSE(page->SignButton->isVisible());
    EXPECT_FALSE(page->NoSignatureButton->isVisible());
    EXPECT_FALSE(page->AcceptRow->isVisible());
    EXPECT_EQ(QFile::exists(path), existed);
    EXPECT_EQ(ReadDocumentFile(path), before);
    EXPECT_TRUE(database->GetAll().isEmpty());
    EXPECT_TRUE(Outcomes().isEmpty());
    EXPECT_EQ(navigator.calls, QStringList{QStringLiteral("ReturnToCaller")});
    EXPECT_FALSE(AppState::IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Files, LocalRouteDocumentNotShown, testing::ValuesIn(filesBeforeOpening()),
                         CaseName<FileBeforeOpening>);

// ---- The document changed after it was shown -----------------------------------------------

class LocalRouteChangedDocument : public LocalRouteFixture, public testing::WithParamInterface<DocumentChange>
{
};

// The job's document is a file of the desktop file service, read for showing
// as the request workflow reads it; another program changes the file before
// the signer signs. The signature goes on nothing: the file stays as the
// other program left it, the item's entry is taken back, and nothing says
// "signed" or tells the request endpoint that the job is done. The page
// says plainly why (no error report) and offers no Sign that could only be
// refused again: the job ends.
TEST_P(LocalRouteChangedDocument, IsNotStampedAndNothingIsReportedAsSigned)
{
    auto desktop = std::make_shared<host::AppDataFiles>();
    ASSERT_TRUE(desktop->WriteStream(DocumentFile, files->files.value(DocumentFile)));
    AppState::SetFileService(desktop);
    const QString path = *desktop->GetFullPath(DocumentFile);
    const QByteArray shown = *desktop->OpenStream(DocumentFile, 0);
    SigningPageBase* page = Open(TabletPage, MakeJob({QString(), QString()}, false, 4), MakeRequest(0));
    ASSERT_EQ(page->DocumentBytes(), shown);
    GetParam().change(path, shown);
    const QByteArray changed = ReadDocumentFile(path);
    ASSERT_NE(changed, shown);

    Answer(page, Handwriting());

    ASSERT_TRUE(WaitUntil([&] { return !navigator.calls.isEmpty(); })) << alerts->Texts().join(u'\n').toStdString();
    EXPECT_EQ(ReadDocumentFile(path), changed);
    ASSERT_EQ(alerts->Alerts().size(), 1) << alerts->Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(alerts->Alerts().first().Request.Title, SigningPageBase::DocumentRefusedTitle);
    EXPECT_EQ(alerts->Alerts().first().Request.Message,
              SignatureStamper::ChangedText(QString::fromLatin1(DocumentFile)));
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::DocumentRefusedText);
    EXPECT_FALSE(page->SignButton->isVisible());
    EXPECT_FALSE(page->NoSignatureButton->isVisible());
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_EQ(page->DocumentBytes(), shown);
    EXPECT_EQ(page->DocumentView->Document(), shown);
    EXPECT_TRUE(Outcomes().isEmpty());
    EXPECT_TRUE(Submissions().isEmpty());
    EXPECT_EQ(navigator.calls, QStringList{QStringLiteral("ReturnToCaller")});
    EXPECT_EQ(onlyRecord().Entries().value_or(QStringList()).size(), 0);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(AppState::IsBusy());
}

INSTANTIATE_TEST_SUITE_P(Changes, LocalRouteChangedDocument, testing::ValuesIn(DocumentChanges), DocumentChangeName);

} // namespace
