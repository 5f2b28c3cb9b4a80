/*
 * Runs a three-tab form that uploads a document, takes a due date and up to two signers, and sends
 * them together as one signing request. Handlers that need the service pass a coroutine to
 * RunWorkflow. Apart from the page preview, these coroutines first call refuseWhileWorking and
 * then hold a BusyScope, so a second one is turned away with a message instead of overlapping the
 * first. The upload fills the document's id, number and page count, which the preview and the page
 * check read later. PickerMode remembers which signer slot the person picker was opened for until
 * a person is picked, created or cleared.
 */
#include "app/pages/requests/SigningRequestFormPage.h"

#include "app/foundation/IFileService.h"
#include "app/models/PageImageQuery.h"
#include "app/models/SharedRecord03.h"
#include "app/pages/requests/PersonListSource.h"
#include "app/pages/requests/SigningRequestBuilder.h"
#include "app/shell/App.h"
#include "app/viewmodels/CommandSend.h"
#include "app/viewmodels/SigningRequestFormViewModel.h"
#include "deployment/CommandTexts.h"
#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListView.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace penmark {

namespace cmd = deployment::command;

// Slot1Mode and Slot2Mode are the values of PickerMode. OpenPickerAsync sets one, and placePerson
// and OnClearSlotClicked compare against them to find the slot they act on.
const QString SigningRequestFormPage::Slot1Mode = QStringLiteral("slot1");
const QString SigningRequestFormPage::Slot2Mode = QStringLiteral("slot2");
const QString SigningRequestFormPage::NoDocumentText = QStringLiteral("No document chosen yet.");
// The two captions go back on the slot buttons when a slot is cleared, in place of the signer's
// name.
const QString SigningRequestFormPage::Slot1Caption = QStringLiteral("First signer");
const QString SigningRequestFormPage::Slot2Caption = QStringLiteral("Second signer");
const QString SigningRequestFormPage::NoSignerMessage = QStringLiteral("Choose at least one signer.");
const QString SigningRequestFormPage::PersonRequiredMessage =
    QStringLiteral("Enter the e-mail address of the new person.");
const QString SigningRequestFormPage::UploadFailedTitle = QStringLiteral("Upload failed");
const QString SigningRequestFormPage::UploadFailedPrefix = QStringLiteral("The document could not be uploaded: ");
const QString SigningRequestFormPage::StillWorkingMessage =
    QStringLiteral("The previous step has not finished yet. Try again once it has.");

namespace {

// The prefixes end in a colon and a space because the text of the caught error is appended
// directly. The other texts here stand alone, either shown as they are or thrown as an Error.
const QString sendFailedPrefix = QStringLiteral("The request could not be sent: ");
const QString noSendAnswer = QStringLiteral("The service did not answer the request.");
const QString personsFailedPrefix = QStringLiteral("The persons could not be loaded: ");
const QString noPersonsAnswer = QStringLiteral("The service sent no list of persons.");
const QString noPersonAnswer = QStringLiteral("The service did not confirm the new person.");
const QString noViewModel = QStringLiteral("The form could not be set up.");
const QString noFileService = QStringLiteral("There is no file service to choose a document with.");
const QString noUploadAnswer = QStringLiteral("The service did not answer the upload.");

// Why a page text names no page of the document. A text that is no whole
// number (an empty one too) stands for page 1, which every document has;
// a whole number outside 1 to the page count is refused.
QString pageProblem(const QString& text, std::optional<int> pageCount)
{
    // With 5 pages, "7" is a whole number but no page of the document, so it falls through to the
    // messages below, while "abc" returns an empty string, meaning no problem.
    if (!SigningRequestBuilder::IsWholeNumber(text) || SigningRequestBuilder::IsPageOf(text, pageCount))
        return QString();
    // Without a page count there is no upper end to name, so the message gives only the lower one.
    // This test must also come before the count is dereferenced below.
    if (!pageCount)
        return QStringLiteral("Enter a page of 1 or more for the signature boxes.");
    if (*pageCount == 1)
        return QStringLiteral("The document has 1 page: the signature boxes can only go on page 1.");
    // A single arg call fills both places marked %1, so the count appears twice: "has 5 pages:
    // enter a page from 1 to 5".
    return QStringLiteral("The document has %1 pages: enter a page from 1 to %1 for the signature boxes.")
        .arg(*pageCount);
}

// The whole file, refused when it cannot be read or is larger than the
// deployment's upload bound.
QByteArray readDocument(const QString& path, const QString& fileName)
{
    const qint64 limit = deployment::DeploymentConfig::Load().MaxUploadBytes();
    // Built before the file is opened because two checks below throw it: one on the reported size,
    // one on the bytes actually read.
    const Error tooLarge(QStringLiteral("%1 is larger than %2 bytes, the most that can be uploaded.")
                             .arg(fileName)
                             .arg(limit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read (%2).").arg(fileName, file.errorString()));
    // Turns away an oversized file before any of it is loaded into memory. A file of exactly the
    // limit passes.
    if (file.size() > limit)
        throw tooLarge;
    // Read one byte past the bound, in case the file grew since its size was read.
    const QByteArray bytes = file.read(limit + 1);
    // QFile::read returns an empty array on failure just as it does for an empty file, so only the
    // error state tells them apart. Without this check a failed read would go on as an empty
    // document.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("%1 cannot be read (%2).").arg(fileName, file.errorString()));
    // With a limit of 1000, up to 1001 bytes are read: 1000 are accepted, and a 1001st proves that
    // the file is over the limit.
    if (bytes.size() > limit)
        throw tooLarge;
    return bytes;
}

} // namespace

// Keeps the page and App::IsBusy on while a command runs (counted; the
// page preview takes none).
class SigningRequestFormPage::BusyScope
{
public:
    // Only the step from 0 to 1 switches the indicators on, and only the step back to 0 in the
    // destructor switches them off, so nested scopes would not end the busy state early.
    explicit BusyScope(SigningRequestFormPage* page)
        : m_page(page)
    {
        if (++page->m_busy == 1) {
            page->SetIsBusy(true);
            App::SetIsBusy(true);
        }
    }
    // Runs however the coroutine leaves the scope, by co_return or by exception. In the commands
    // the scope lives inside the try block, so the count is already lowered when their catch block
    // shows a message.
    ~BusyScope()
    {
        if (m_page && --m_page->m_busy == 0) {
            m_page->SetIsBusy(false);
            App::SetIsBusy(false);
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    // A QPointer, because the page can be deleted while a command is suspended. It then reads as
    // null and the destructor does not touch the page's counter.
    QPointer<SigningRequestFormPage> m_page;
};

// What a person load found: whether the service answered with a list, and
// how many persons it held.
struct SigningRequestFormPage::PersonLoad
{
    // Tells an empty list (true, with a count of 0) from no list at all (false). Callers test it
    // before they use the count.
    bool Answered = false;
    qsizetype Count = 0;
};

// SelectedDate starts at midnight today, the same day setDateLimits gives the picker, so a request
// sent without a visit to the date tab still carries a due date.
SigningRequestFormPage::SigningRequestFormPage(QWidget* parent)
    : ContentPage(parent)
    , SelectedDate(QDate::currentDate(), QTime(0, 0))
{
    InitializeComponent();
    try {
        // The page is the Qt parent and so owns the view model. If bindViewModel throws, the
        // object already exists, and the handler deletes it so that no half-bound view model stays
        // in use.
        ViewModel = new SigningRequestFormViewModel(App::RestClient(), this);
        bindViewModel();
    } catch (const std::exception&) {
        // The page works on without a view model; its commands then fail
        // and say so.
        delete ViewModel;
        // The commands test this pointer for null before use, so it must not keep the address of
        // the deleted object.
        ViewModel = nullptr;
    }
    setDateLimits();
}

SigningRequestFormPage::~SigningRequestFormPage() = default;

void SigningRequestFormPage::setDateLimits()
{
    // After the binding, so that these replace what it gave the picker.
    const QDate today = QDate::currentDate();
    // The minimum goes first: if the binding had left a later one, today would be out of range and
    // could not be set. Qt raises the maximum too if it lies below the new minimum. The range then
    // ends on the same day next year, or on 28 February when today is 29 February.
    DueDatePicker->setMinimumDate(today);
    DueDatePicker->setDate(today);
    DueDatePicker->setMaximumDate(today.addYears(1));
}

// ---- Tabs -------------------------------------------------------------------------------------

void SigningRequestFormPage::selectTab(QPushButton* tab, QWidget* section)
{
    // Exactly one tab is coloured as selected, and of the listed sections only the given one stays
    // visible. The person picker is in the list although no tab leads to it, so that changing tabs
    // closes it.
    for (QPushButton* each : {DocumentTabButton, DateTabButton, SignersTabButton})
        colourTab(each, each == tab);
    for (QWidget* each : {DocumentSection, DateSection, SignerSection, PersonPickerSection})
        each->setVisible(each == section);
}

void SigningRequestFormPage::OnDocumentTabClicked()
{
    selectTab(DocumentTabButton, DocumentSection);
}

void SigningRequestFormPage::OnDateTabClicked()
{
    selectTab(DateTabButton, DateSection);
}

// An upload ends on the date tab, so coming here is the moment when the send button and the
// preview pick up the new document. An id of 0 means that nothing has been uploaded.
void SigningRequestFormPage::OnSignersTabClicked()
{
    selectTab(SignersTabButton, SignerSection);
    SendRequestButton->setEnabled(DocumentId != 0);
    if (DocumentId != 0)
        LoadPreview();
}

// ---- Document ---------------------------------------------------------------------------------

void SigningRequestFormPage::OnChooseDocumentClicked()
{
    RunWorkflow(ChooseDocumentAsync(), QStringLiteral("Uploading the document"));
}

// Picks a file, reads and checks it locally, uploads it, and moves on to the date tab. The busy
// state also covers the time the file chooser is open.
QCoro::Task<void> SigningRequestFormPage::ChooseDocumentAsync()
{
    if (refuseWhileWorking())
        co_return;
    try {
        BusyScope busy(this);
        const std::shared_ptr<IFileService> files = App::FileService();
        if (!files)
            throw Error(noFileService);
        const QString path = co_await files->PickFileAsync();
        // An empty path means that no file was picked. The command ends quietly and an earlier
        // upload stays in place.
        if (path.isEmpty())
            co_return;
        const QString fileName = QFileInfo(path).fileName();
        DocumentNameLabel->setText(fileName);
        const QByteArray bytes = readDocument(path, fileName);
        // Counted from the local bytes, not taken from the answer. It stays in a local variable
        // until the upload succeeds, so a failed upload does not change the page range of the
        // document already held.
        const std::optional<int> pageCount = SigningRequestBuilder::PageCount(bytes);
        const CommandRecord command = CommandSend::WithRecord(
            cmd::UploadDocument, SigningRequestBuilder::UploadRecord(fileName, bytes, QDateTime::currentDateTime()));
        const QString token = App::SignInText();
        const std::optional<SharedRecord03> answer =
            co_await CommandSend::SendAsync<SharedRecord03>(App::RestClient(), token, command);
        if (!answer)
            throw Error(noUploadAnswer);
        // Nothing suspends between these assignments, so the preview and the send cannot see the
        // id of one document with the page count of another. The document number falls back to 1
        // when the answer has none.
        DocumentName = answer->Member08();
        DocumentId = answer->Member01();
        DocumentNumber = answer->Member14().value_or(1);
        DocumentPageCount = pageCount;
        NoDocumentLabel->hide();
        selectTab(DateTabButton, DateSection);
    } catch (const std::exception& error) {
        NoDocumentLabel->show();
        // C++ allows no co_await inside a catch block, so the alert is started as a workflow of
        // its own.
        RunWorkflow(App::ShowAlertAsync(UploadFailedTitle, UploadFailedPrefix + ErrorText(error)), UploadFailedTitle);
    }
}

void SigningRequestFormPage::OnCloseFormClicked()
{
    try {
        App::ShowRootPage(false);
    } catch (const std::exception&) {
        // The form stays; nothing else to do.
    }
}

// ---- Date -------------------------------------------------------------------------------------

void SigningRequestFormPage::OnDateSelected()
{
    UpdateSelectedDate();
}

void SigningRequestFormPage::UpdateSelectedDate()
{
    // The time is fixed at midnight, as in the constructor, so the value depends on the chosen day
    // alone.
    SelectedDate = QDateTime(DueDatePicker->date(), QTime(0, 0));
}

// ---- Person picker ----------------------------------------------------------------------------

void SigningRequestFormPage::OnSignerSlot1Clicked()
{
    RunWorkflow(OpenPickerAsync(1), QStringLiteral("Loading the persons"));
}

void SigningRequestFormPage::OnSignerSlot2Clicked()
{
    RunWorkflow(OpenPickerAsync(2), QStringLiteral("Loading the persons"));
}

// Shared by opening the picker and by reloading its list. It shows no messages itself: a missing
// view model or a failed query reaches the caller as an exception, and a missing list as Answered
// being false.
QCoro::Task<SigningRequestFormPage::PersonLoad> SigningRequestFormPage::loadPersonsAsync()
{
    if (!ViewModel)
        throw Error(noViewModel);
    // Every answer makes a new collection; an unchanged one means none came.
    const std::shared_ptr<PersonList> before = ViewModel->Persons();
    const QString token = App::SignInText();
    const QString account = App::AccountText();
    // Read once as the load starts; text typed while the answer is awaited has no effect on this
    // load.
    const QString search = PersonSearchEntry->text();
    const QList<SharedRecord16> answer = co_await ViewModel->QueryPersonsAsync(token, account, search);
    PersonLoad load;
    // Compares addresses. Holding the old collection in a shared_ptr keeps its memory in use, so a
    // new collection cannot land at the same address and pass for the old one.
    load.Answered = ViewModel->Persons() && ViewModel->Persons() != before;
    load.Count = answer.size();
    co_return load;
}

QCoro::Task<void> SigningRequestFormPage::OpenPickerAsync(int slot)
{
    if (refuseWhileWorking())
        co_return;
    // The slot is chosen as the picker opens, so that a person picked after
    // a failed load still lands in it.
    PickerMode = slot == 1 ? Slot1Mode : Slot2Mode;
    // A filled slot offers clearing, an empty one offers creating a new person; the two frames are
    // never set visible together here.
    const bool filled = (slot == 1 ? Signer1 : Signer2) != nullptr;
    ClearSlotFrame->setVisible(filled);
    NewPersonFrame->setVisible(!filled);
    // The sections are switched before the load, so the picker stays open with its new-person or
    // clear choice even when the load fails.
    SignerSection->hide();
    PersonPickerSection->show();
    try {
        BusyScope busy(this);
        const PersonLoad load = co_await loadPersonsAsync();
        if (!load.Answered) {
            // Without an answer, slot 2 gets its fixed empty height, while for slot 1 the list
            // keeps the height it had.
            if (slot == 2)
                setListHeight(EmptySlot2ListHeight);
            showMessage(noPersonsAnswer);
            co_return;
        }
        // The height grows with the count: 3 persons give 3 times PersonHeight. With 0 persons the
        // list shrinks to 0 for slot 1 but takes EmptySlot2ListHeight for slot 2.
        if (slot == 2 && load.Count == 0)
            setListHeight(EmptySlot2ListHeight);
        else
            setListHeight(double(load.Count) * PersonHeight);
    } catch (const std::exception& error) {
        showMessage(personsFailedPrefix + ErrorText(error));
    }
}

void SigningRequestFormPage::LoadPersons()
{
    RunWorkflow(LoadPersonsAsync(), QStringLiteral("Loading the persons"));
}

// Reloads the list for the current search text and leaves PickerMode and the visible sections
// alone, so a person picked afterwards still goes to the slot the picker was opened for.
QCoro::Task<void> SigningRequestFormPage::LoadPersonsAsync()
{
    if (refuseWhileWorking())
        co_return;
    try {
        BusyScope busy(this);
        const PersonLoad load = co_await loadPersonsAsync();
        if (!load.Answered) {
            showMessage(noPersonsAnswer);
            co_return;
        }
        setListHeight(double(load.Count) * PersonHeight);
    } catch (const std::exception& error) {
        showMessage(personsFailedPrefix + ErrorText(error));
    }
}

void SigningRequestFormPage::setListHeight(double height)
{
    // Widget heights are whole pixels, so a fractional product is rounded: 133.5 becomes 134.
    PersonListView->setFixedHeight(qRound(height));
}

void SigningRequestFormPage::showSignerSection()
{
    SignerSection->show();
    PersonPickerSection->hide();
}

void SigningRequestFormPage::placePerson(const SharedRecord16& person)
{
    // The slot gets its own copy, so the chosen signer does not depend on the list's collection,
    // which the next load replaces.
    auto chosen = std::make_shared<SharedRecord16>(person);
    // Anything other than Slot1Mode counts as slot 2, so PickerMode must be set before a person is
    // placed. OpenPickerAsync does that.
    if (PickerMode == Slot1Mode) {
        Signer1 = chosen;
        SignerSlot1Button->setText(SigningRequestBuilder::PersonName(person));
    } else {
        Signer2 = chosen;
        SignerSlot2Button->setText(SigningRequestBuilder::PersonName(person));
    }
}

void SigningRequestFormPage::OnPersonSelected(QObject* sender)
{
    // The signer section returns in either case. If the sender yields no person, the slot keeps
    // what it held.
    showSignerSection();
    const SharedRecord16* person = PersonListSource::PersonOf(ui::ListView::ItemOf(sender));
    if (person)
        placePerson(*person);
}

// Emptying the pointer is what removes the signer from the request; the caption only shows it.
// Unlike placePerson, this tests both modes by name and does nothing for any other value.
void SigningRequestFormPage::OnClearSlotClicked()
{
    if (PickerMode == Slot1Mode) {
        Signer1 = nullptr;
        showSignerSection();
        SignerSlot1Button->setText(Slot1Caption);
    } else if (PickerMode == Slot2Mode) {
        Signer2 = nullptr;
        showSignerSection();
        SignerSlot2Button->setText(Slot2Caption);
    }
}

void SigningRequestFormPage::OnNewPersonClicked()
{
    // PickerMode is left as it is, so the person created in the form lands in the slot the picker
    // was opened for.
    PersonPickerSection->hide();
    PersonFormSection->show();
}

void SigningRequestFormPage::OnCancelPersonFormClicked()
{
    PersonFormSection->hide();
    PersonPickerSection->show();
}

// ---- New person -------------------------------------------------------------------------------

void SigningRequestFormPage::OnSubmitClicked()
{
    RunWorkflow(SubmitPersonAsync(), QStringLiteral("Creating the person"));
}

void SigningRequestFormPage::showFormMessage(const QString& text)
{
    PersonFormMessageLabel->setText(text);
    PersonFormMessageFrame->show();
}

// Creates a person through the service and puts the result straight into the current slot. Input
// and service problems appear inside the person form, which stays open with its entries so that
// the user can try again.
QCoro::Task<void> SigningRequestFormPage::SubmitPersonAsync()
{
    if (refuseWhileWorking())
        co_return;
    if (PersonEntry2->text().isEmpty()) {
        showFormMessage(PersonRequiredMessage);
        co_return;
    }
    // Removes the message of an earlier attempt, so that an old error is not on show while the new
    // attempt runs.
    PersonFormMessageLabel->setText(QString());
    PersonFormMessageFrame->hide();
    try {
        if (!ViewModel)
            throw Error(noViewModel);
        const SharedRecord16 person =
            SigningRequestBuilder::NewPerson(PersonEntry1->text(), PersonEntry2->text(), PersonEntry3->text(),
                                             PersonCategory, QDateTime::currentDateTime());
        // Taken only once the record is built, so an exception from NewPerson is reported without
        // the busy state ever coming on.
        BusyScope busy(this);
        const QString token = App::SignInText();
        const QString account = App::AccountText();
        const std::optional<SharedRecord16> created = co_await ViewModel->SubmitRecordAsync(token, account, person);
        if (!created) {
            showFormMessage(noPersonAnswer);
            co_return;
        }
        // The record returned by the service is placed, not the one built from the entries.
        placePerson(*created);
        showSignerSection();
        PersonFormSection->hide();
        PersonFormMessageFrame->hide();
    } catch (const std::exception& error) {
        showFormMessage(ErrorText(error));
    }
}

// ---- Preview ----------------------------------------------------------------------------------

int SigningRequestFormPage::GetPageNumber() const
{
    return SigningRequestBuilder::PageNumber(PageNumberEntry->text());
}

void SigningRequestFormPage::OnPageNumberChanged()
{
    LoadPreview();
}

void SigningRequestFormPage::LoadPreview()
{
    RunWorkflow(LoadPreviewAsync(), QStringLiteral("Loading the page preview"));
}

void SigningRequestFormPage::showPreview(const QImage& image)
{
    if (image.isNull()) {
        PagePreviewImage->clear();
        return;
    }
    // Fits the image inside the label's present size without distortion: a 600 by 1200 image in a
    // 300 by 400 label becomes 200 by 400.
    PagePreviewImage->setPixmap(
        QPixmap::fromImage(image).scaled(PagePreviewImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QCoro::Task<void> SigningRequestFormPage::LoadPreviewAsync()
{
    const QString pageText = PageNumberEntry->text();
    // Returns before a number is drawn, so clearing the page entry does not cancel a preview
    // already on its way.
    if (DocumentId <= 0 || pageText.isEmpty())
        co_return;
    // Numbers each preview request so that late answers can be dropped. If page 2 draws number 1
    // and page 3 draws number 2, an answer for page 2 arriving last finds 1 against 2 and is
    // ignored. A page refused below has drawn a number too, so an older answer cannot refill the
    // cleared preview.
    const int asked = ++m_previewAsked;
    // A page the document lacks is not asked for. The message bar is left
    // as it is: the preview is asked as the focus leaves the page number,
    // often by the press of a button, and showing or hiding the bar then
    // would move that button away before the press is released. The send
    // says why it refuses such a page.
    if (!SigningRequestBuilder::IsPageOf(pageText, DocumentPageCount)) {
        showPreview(QImage());
        co_return;
    }
    // The page may be gone by the time the image comes.
    QPointer<SigningRequestFormPage> self = this;
    try {
        PageImageQuery query;
        query.SetDocumentId(DocumentId);
        query.SetPageNumber(SigningRequestBuilder::PageNumber(pageText));
        query.SetDocumentNumber(DocumentNumber);
        const CommandRecord command = CommandSend::WithRecord(cmd::PageImage, query.ToJson());
        // Not a busy command: the page stays usable while the image loads,
        // so that the press that took the focus from the page number (and
        // asked for this preview) still reaches its button.
        const QString token = App::SignInText();
        const std::optional<QString> answer =
            co_await CommandSend::SendAsync<QString>(App::RestClient(), token, command);
        // Only the page asked last is shown.
        if (!self || asked != m_previewAsked)
            co_return;
        // Stays null when there is no answer, the Base64 is invalid or the bytes are no readable
        // image; showPreview then clears the old picture. Decoding is strict, since Qt would
        // otherwise skip invalid characters and return damaged data.
        QImage image;
        if (answer) {
            const auto decoded =
                QByteArray::fromBase64Encoding(answer->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                image.loadFromData(*decoded);
        }
        showPreview(image);
    } catch (const std::exception&) {
        // A failed preview leaves an empty picture and no message. The page pointer is tested
        // first because m_previewAsked belongs to the page and cannot be read once it is gone.
        if (self && asked == m_previewAsked)
            showPreview(QImage());
    }
}

// ---- Send -------------------------------------------------------------------------------------

void SigningRequestFormPage::SendSigningRequest()
{
    RunWorkflow(SendSigningRequestAsync(), QStringLiteral("Sending the signing request"));
}

void SigningRequestFormPage::showMessage(const QString& text)
{
    MessageBarLabel->setText(text);
    MessageBar->show();
}

void SigningRequestFormPage::OnCloseMessageClicked()
{
    MessageBar->hide();
}

// Callers create their BusyScope after this check with no co_await in between, so on the UI thread
// no other command can start between the two. A co_await added there would break that.
bool SigningRequestFormPage::refuseWhileWorking()
{
    if (m_busy == 0)
        return false;
    showMessage(StillWorkingMessage);
    return true;
}

QString SigningRequestFormPage::PageProblem() const
{
    return pageProblem(PageNumberEntry->text(), DocumentPageCount);
}

QCoro::Task<void> SigningRequestFormPage::SendSigningRequestAsync()
{
    if (refuseWhileWorking())
        co_return;
    // One signer in either slot is enough; the other pointer goes into the request as null.
    if (!Signer1 && !Signer2) {
        showMessage(NoSignerMessage);
        co_return;
    }
    if (const QString problem = PageProblem(); !problem.isEmpty()) {
        showMessage(problem);
        co_return;
    }
    try {
        if (!ViewModel)
            throw Error(noViewModel);
        // The fields are gathered without suspending after the page check, so the page text sent
        // is the same text that was checked.
        SigningRequestBuilder::Request input;
        input.DocumentName = DocumentName;
        input.DocumentId = DocumentId;
        input.SelectedDate = SelectedDate;
        input.Option = FirstOptionButton->isChecked();
        input.Signer1 = Signer1;
        input.Signer2 = Signer2;
        input.PageText = PageNumberEntry->text();
        const SharedRecord13 request = SigningRequestBuilder::BuildRequest(input);
        BusyScope busy(this);
        const QString token = App::SignInText();
        const QString account = App::AccountText();
        const std::optional<QString> answer = co_await ViewModel->SendRequestAsync(token, account, request);
        if (!answer) {
            showMessage(noSendAnswer);
            co_return;
        }
        // The answer is a text with two uses: an accepted one closes the form by going to the root
        // page, and any other is shown to the user word for word while the form stays open.
        if (SigningRequestBuilder::IsAccepted(*answer)) {
            App::ShowRootPage(false);
            co_return;
        }
        showMessage(*answer);
    } catch (const std::exception& error) {
        showMessage(sendFailedPrefix + ErrorText(error));
    }
}

} // namespace penmark
