#pragma once

#include "app/models/SharedRecord16.h"
#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class QDateEdit;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace penmark {

namespace ui {
class Frame;
class ListView;
} // namespace ui

class PersonListSource;
class SigningRequestFormViewModel;

// The form on which a user prepares a signing request for up to two
// persons: upload a document from this device, pick a due date and one of
// two options, pick the signers (persons the command service knows, or a
// new one made on the spot), choose the page that receives the signature
// boxes, see that page with the two signer slots over it, and send.
//
// One section shows at a time under a bar of three tabs: the document, the
// date and the signers; the person picker and the new-person form open from
// the signer section and lead back to it. The root page makes the form the
// main page; it leaves through App::ShowRootPage(false).
//
// Every command goes to the JSON command service (App::RestClient()), with
// the session of App::SignInText(). While one runs the page is busy (its
// overlay swallows input, and App::IsBusy is on), so a second click cannot
// send a second command. The page preview is no such command: it loads
// behind the page, which stays usable (it is asked when the page number
// entry loses the focus, often to the button pressed next), and of several
// the page asked last is shown. What a command fails with, and a command
// answered with nothing, is shown: in MessageBar for the send and the
// person load, in the form's message for a new person, in an alert for the
// upload. A preview that fails clears the image. A page that the uploaded
// document does not have is not previewed, and the send refuses it in
// MessageBar, naming how many pages the document has, before anything is
// sent.
//
// Main thread only. Work started by a click keeps the page alive until it
// ends.
class SigningRequestFormPage : public ui::ContentPage
{
    Q_OBJECT

public:
    explicit SigningRequestFormPage(QWidget* parent = nullptr);
    ~SigningRequestFormPage() override;

    // ---- Fields ---------------------------------------------------------------------

    // Null when it could not be made; the page then has no bindings.
    SigningRequestFormViewModel* ViewModel = nullptr;
    // The persons in the two signer slots; null while a slot is empty.
    std::shared_ptr<SharedRecord16> Signer1;
    std::shared_ptr<SharedRecord16> Signer2;
    // Which slot the person picker fills: empty before the first picker
    // opens, then Slot1Mode or Slot2Mode (set as the picker opens).
    QString PickerMode;
    static const QString Slot1Mode;
    static const QString Slot2Mode;
    // The name, identifier and number that the service gave the last
    // uploaded document (empty, 0 and 0 before an upload; number 1 when
    // the service gave none).
    QString DocumentName;
    int DocumentId = 0;
    int DocumentNumber = 0;
    // How many pages the uploaded document has, read from the file that
    // was uploaded; none before an upload, or when the file is not a PDF
    // document that can be read (then any page from 1 up is taken).
    std::optional<int> DocumentPageCount;
    // The date picked in DueDatePicker (today at start).
    QDateTime SelectedDate;
    // The category of every person the form creates.
    int PersonCategory = 1;

    // The height each person takes in PersonListView, and the list's height
    // after the second slot's picker found nobody.
    static constexpr double PersonHeight = 135.0;
    static constexpr double EmptySlot2ListHeight = 100.0;

    // ---- Named elements, in layout order --------------------------------------------

    QWidget* MessageBar = nullptr;
    QLabel* MessageBarLabel = nullptr;
    QPushButton* DocumentTabButton = nullptr;
    QPushButton* DateTabButton = nullptr;
    QPushButton* SignersTabButton = nullptr;
    QWidget* DocumentSection = nullptr;
    QPushButton* ChooseDocumentButton = nullptr;
    QPushButton* CloseFormButton = nullptr;
    QWidget* DateSection = nullptr;
    QLabel* DocumentNameLabel = nullptr;
    QDateEdit* DueDatePicker = nullptr;
    QRadioButton* FirstOptionButton = nullptr;
    QWidget* PersonFormSection = nullptr;
    QLineEdit* PersonEntry1 = nullptr;
    QLineEdit* PersonEntry2 = nullptr;
    QLineEdit* PersonEntry3 = nullptr;
    ui::Frame* PersonFormMessageFrame = nullptr;
    QLabel* PersonFormMessageLabel = nullptr;
    QWidget* SignerSection = nullptr;
    QLineEdit* PageNumberEntry = nullptr;
    QPushButton* SendRequestButton = nullptr;
    QLabel* NoDocumentLabel = nullptr;
    QLabel* PagePreviewImage = nullptr;
    QPushButton* SignerSlot1Button = nullptr;
    QPushButton* SignerSlot2Button = nullptr;
    QWidget* PersonPickerSection = nullptr;
    ui::Frame* ClearSlotFrame = nullptr;
    ui::Frame* NewPersonFrame = nullptr;
    QLineEdit* PersonSearchEntry = nullptr;
    QPushButton* PersonSearchButton = nullptr;
    ui::ListView* PersonListView = nullptr;

    // ---- Handlers (wired by the layout) ---------------------------------------------

    // The tabs: each highlights itself and shows its own section alone;
    // the signer tab also enables SendRequestButton only after an upload,
    // and then loads the preview.
    void OnDocumentTabClicked();
    void OnDateTabClicked();
    void OnSignersTabClicked();
    // Lets the user pick a file and uploads it (ChooseDocumentAsync).
    void OnChooseDocumentClicked();
    void OnCloseFormClicked();
    void OnDateSelected();
    // Open the person picker for a slot (OpenPickerAsync).
    void OnSignerSlot1Clicked();
    void OnSignerSlot2Clicked();
    void OnClearSlotClicked();
    void OnNewPersonClicked();
    void OnCancelPersonFormClicked();
    // Creates the person of the form (SubmitPersonAsync).
    void OnSubmitClicked();
    // The search button (LoadPersonsAsync).
    void LoadPersons();
    // The button of a person cell: its record goes into the open slot.
    void OnPersonSelected(QObject* sender);
    // Sends the request (SendSigningRequestAsync).
    void SendSigningRequest();
    void OnCloseMessageClicked();
    // PageNumberEntry lost the focus: the preview of the page it names.
    void OnPageNumberChanged();

    // The page that receives the signature boxes: PageNumberEntry's whole
    // number, or 1 when it holds none or one below 1.
    int GetPageNumber() const;
    // SelectedDate = DueDatePicker's date.
    void UpdateSelectedDate();
    // Fetches and shows the image of the page PageNumberEntry names
    // (LoadPreviewAsync).
    void LoadPreview();

    // ---- The work behind the handlers (each catches its own failures) --------------

    // Nothing when the user cancels the picker. A file that cannot be read
    // or is larger than the deployment's upload bound is refused like a
    // failed upload: NoDocumentLabel shows and an alert tells why.
    QCoro::Task<void> ChooseDocumentAsync();
    // Opens the picker for slot 1 or 2 and loads the persons.
    QCoro::Task<void> OpenPickerAsync(int slot);
    // Loads the persons that match PersonSearchEntry.
    QCoro::Task<void> LoadPersonsAsync();
    QCoro::Task<void> SubmitPersonAsync();
    QCoro::Task<void> SendSigningRequestAsync();
    // Nothing without an upload; clears the image when PageNumberEntry
    // names no page of the document or the image cannot be had. Leaves
    // MessageBar alone (see the source).
    QCoro::Task<void> LoadPreviewAsync();

    // ---- Fixed texts ----------------------------------------------------------------

    static const QString NoDocumentText;
    static const QString Slot1Caption;
    static const QString Slot2Caption;
    static const QString NoSignerMessage;
    static const QString PersonRequiredMessage;
    static const QString UploadFailedTitle;
    static const QString UploadFailedPrefix;
    // A command is asked for while another one runs.
    static const QString StillWorkingMessage;

    // Why PageNumberEntry's text names no page of the uploaded document;
    // empty when it names one. A text that is no whole number (an empty
    // one too) stands for page 1; a whole number must lie from 1 to the
    // document's page count.
    QString PageProblem() const;

protected:
    // PageNumberEntry's focus-lost event calls OnPageNumberChanged.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BusyScope;
    struct PersonLoad;

    void InitializeComponent();
    void bindViewModel();
    void setDateLimits();
    void rebindPersons();
    void selectTab(QPushButton* tab, QWidget* section);
    // Gives a tab the selected (HighlightColor) or the plain (NormalColor)
    // background; the colour is also its "background" property.
    static void colourTab(QPushButton* tab, bool selected);
    void placePerson(const SharedRecord16& person);
    void showSignerSection();
    void showMessage(const QString& text);
    // Shows StillWorkingMessage when a command runs; answers whether one does.
    bool refuseWhileWorking();
    void showFormMessage(const QString& text);
    void showPreview(const QImage& image);
    void setListHeight(double height);
    QCoro::Task<PersonLoad> loadPersonsAsync();

    PersonListSource* m_personSource = nullptr;
    // Commands running (each keeps the page busy).
    int m_busy = 0;
    int m_previewAsked = 0;
};

} // namespace penmark
