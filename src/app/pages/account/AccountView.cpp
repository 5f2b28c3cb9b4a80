/*
 * Runs signing in, registering and the way back from registration to the sign-in. The button
 * handlers start coroutines that send commands through the view model, publish the session,
 * account and header texts through App, and show or hide sections. A CommandScope marks the view
 * as working, and a start made during that time returns at once. The registration state, server
 * list and notice wait are shared by the whole process and outlast a single view. Coroutines keep
 * a QPointer to the view, because it may be destroyed while they wait.
 */
#include "app/pages/account/AccountView.h"

#include "app/foundation/AppSettings.h"
#include "app/pages/account/RecordListSource.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/shell/App.h"
#include "app/viewmodels/CommandViewModel.h"
#include "deployment/AccountTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/Completion.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MainThread.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace penmark {

const QString AccountView::NoticeTitle = QStringLiteral("Notice");
const QString AccountView::RegistrationNoticeTitle = QStringLiteral("Registration");
const QString AccountView::NoAccountMessage = QStringLiteral("No account was found for this user name and password.");
const QString AccountView::IncompleteAccountTitle =
    QStringLiteral("Signed in, but the account's server settings are incomplete");
const QString AccountView::IncompleteAccountAdvice =
    QStringLiteral("The account's services cannot be reached until its administrator completes these settings.");
const QString AccountView::RegistrationFieldsMissingMessage =
    QStringLiteral("Please enter a user name, a password and the password again.");
const QString AccountView::PasswordMismatchMessage =
    QStringLiteral("The password and its confirmation differ. Please type them again.");
const QString AccountView::EmptyRegistrationAnswerMessage = QStringLiteral("The account service gave no answer.");
const QString AccountView::UnreadableRegistrationAnswerMessage =
    QStringLiteral("The account service's answer could not be read.");
const QString AccountView::NoServerSessionMessage = QStringLiteral("None of the servers signed the new account in.");
// Both link texts begin with a colon because they are appended directly to a record's title.
const QString AccountView::NoticeLinkText1 = QStringLiteral(": confirm the link sent to you.");
const QString AccountView::NoticeLinkText2 = QStringLiteral(": your account is ready.");
const QString AccountView::ConfirmTitle = QStringLiteral("Back to sign-in");
const QString AccountView::ConfirmMessage =
    QStringLiteral("Sign in with the user name and password of this registration?");
const QString AccountView::ConfirmAccept = QStringLiteral("Yes");
const QString AccountView::ConfirmCancel = QStringLiteral("No");
const QString AccountView::RegisteredMarker = QStringLiteral("registered");
const QString AccountView::SignInTitle = QStringLiteral("Sign in");
const QString AccountView::RegistrationTitle = QStringLiteral("Register");

namespace {

QString& registrationState()
{
    static QString state;
    return state;
}

// Absent until a registration stores a list; TryServerList then reads an absent list as an empty
// one.
std::optional<QList<RegistrationResult>>& serverList()
{
    static std::optional<QList<RegistrationResult>> records;
    return records;
}

// The longest time a notice holds up the coroutine that shows it, three seconds unless
// SetNoticeWait changes it.
std::chrono::milliseconds& noticeWait()
{
    static std::chrono::milliseconds wait{3000};
    return wait;
}

// A record's message, a missing one read as the empty text.
bool messageContains(const RegistrationResult& record, QLatin1String text)
{
    return record.Message.contains(text);
}

// Returns the first match in list order, or null. The pointer refers into the caller's list, so
// that list must stay alive and unchanged while the result is used.
const RegistrationResult* findRecord(const QList<RegistrationResult>& records,
                                     const std::function<bool(const RegistrationResult&)>& test)
{
    for (const RegistrationResult& record : records) {
        if (test(record))
            return &record;
    }
    return nullptr;
}

// Compares the accounts' JSON position by position, so the same accounts in another order count as
// different: A, B against B, A gives false.
bool sameAccounts(const QList<SharedRecord04>& first, const QList<SharedRecord04>& second)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype index = 0; index < first.size(); ++index) {
        if (first.at(index).ToJson() != second.at(index).ToJson())
            return false;
    }
    return true;
}

// The application's own Error carries its text as a QString; other exceptions offer only what(),
// which is read in the local 8-bit encoding.
QString messageOf(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->Message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// Marks the view as working while a service handler runs: its buttons are
// disabled, and the root page that holds it stays alive until the handler
// ends. Ending after the view is gone touches nothing.
class AccountView::CommandScope
{
public:
    explicit CommandScope(AccountView* view)
        : view(view)
    {
        // Here view is the constructor's parameter, not the member of the same name. The page
        // scope is taken only when the root page really contains this view.
        if (auto* page = App::RootPage(); page && page->isAncestorOf(view))
            pageScope = page->BeginWorkflow();
        view->setWorking(true);
    }
    // A copy would end the working state a second time, possibly while the command is still
    // running.
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    // The body runs before the members are destroyed, so the buttons come back while the page
    // scope is still held.
    ~CommandScope()
    {
        if (view)
            view->setWorking(false);
    }

private:
    QPointer<AccountView> view;
    ui::ContentPage::WorkflowScope pageScope;
};

AccountView::AccountView(QWidget* parent)
    : QWidget(parent)
{
    InitializeComponent();
    ViewModel = new CommandViewModel(App::RestClient(), this);
    // The check holds the view model weakly: if the model is gone when the check starts, it throws
    // and no dead pointer is used.
    serviceCheck = [model = QPointer<CommandViewModel>(ViewModel)]() -> QCoro::Task<bool> {
        if (!model)
            throw Error(QStringLiteral("The sign-in view is gone."));
        return model->CheckRequestAsync();
    };
}

AccountView::~AccountView() = default;

// ---- Shared values ---------------------------------------------------------------------

QString AccountView::RegistrationState()
{
    return registrationState();
}

void AccountView::SetRegistrationState(const QString& state)
{
    registrationState() = state;
}

const std::optional<QList<RegistrationResult>>& AccountView::ServerList()
{
    return serverList();
}

void AccountView::SetServerList(std::optional<QList<RegistrationResult>> records)
{
    serverList() = std::move(records);
}

std::chrono::milliseconds AccountView::NoticeWait()
{
    return noticeWait();
}

void AccountView::SetNoticeWait(std::chrono::milliseconds wait)
{
    noticeWait() = wait;
}

void AccountView::SetServiceCheck(ServiceCheck check)
{
    serviceCheck = std::move(check);
}

bool AccountView::IsWorking() const
{
    return working;
}

// The flag and the buttons change before the signal goes out, so a slot that asks IsWorking gets
// the new value.
void AccountView::setWorking(bool value)
{
    working = value;
    for (QPushButton* button : std::as_const(buttons))
        button->setEnabled(!value);
    Q_EMIT WorkingChanged(value);
}

void AccountView::StartTyping()
{
    // isHidden is true only when the section itself was hidden, so this also works while the
    // window around it is not shown yet.
    if (SignInSection->isHidden())
        return;
    QLineEdit* start = UserNameEntry->text().isEmpty() ? UserNameEntry : PasswordEntry;
    start->setFocus(Qt::OtherFocusReason);
}

// ---- Service handlers --------------------------------------------------------------------

void AccountView::OnSignInClicked()
{
    StartTask(SignInAsync(), QStringLiteral("Signing in"));
}

void AccountView::OnRegisterClicked()
{
    StartTask(RegisterAsync(), QStringLiteral("Registering"));
}

void AccountView::TryServerList()
{
    StartTask(TryServerListAsync(), QStringLiteral("Signing in to the registration's servers"));
}

// A press goes through up to three steps: fetch the accounts for the name and password, settle on
// one of them, then ask for a session for it. An empty field or a command already running ends it
// silently.
QCoro::Task<void> AccountView::SignInAsync()
{
    if (working)
        co_return;
    const QString userName = UserNameEntry->text();
    const QString password = PasswordEntry->text();
    if (userName.isEmpty() || password.isEmpty())
        co_return;

    QPointer<AccountView> self = this;
    CommandScope scope(this);
    try {
        const std::optional<QList<SharedRecord04>> answer =
            co_await ViewModel->SendCommand2Async(userName, password, false);
        if (!answer || answer->isEmpty())
            throw Error(NoAccountMessage);
        if (!self)
            co_return;
        const QList<SharedRecord04> accounts = *answer;

        // The chooser belongs to the sign-in that filled it: other accounts
        // replace it (the first one selected) and wait for the next press.
        std::optional<SharedRecord04> chosen;
        // A single account is used at once. With two accounts the first press only fills the
        // chooser, so no session is requested; a second press that gets the same two accounts uses
        // the selected one.
        if (accounts.size() == 1) {
            chosen = accounts.first();
        } else if (!AccountChooserPanel->isHidden() && sameAccounts(accounts, shownAccounts)) {
            chosen = selectedAccount();
            if (!chosen)
                co_return;
        } else {
            showAccounts(accounts);
        }

        // Only a session this press obtained signs in.
        QString session;
        // An absent answer becomes an empty session. App receives the result before the view is
        // checked, so the sign-in text is set even if the view has gone meanwhile.
        if (chosen) {
            const std::optional<QString> answered =
                co_await ViewModel->SendCommand5Async(chosen->Member01(), userName, password, false);
            session = answered.value_or(QString());
            App::SetSignInText(session);
        }
        if (!self)
            co_return;
        // Reached both when the chooser has just been filled and when the chosen account gave no
        // session. The sign-in section stays open for another press.
        if (session.isEmpty()) {
            SignInSection->show();
            co_return;
        }

        hide();
        App::SetAccountText(chosen->Member01());
        if (!AppSettings::UseRequestEndpoint()) {
            const std::optional<QString> text = co_await ViewModel->SendCommand6Async(session);
            if (text && !text->isEmpty())
                App::OpenRequestText(*text);
            if (!self)
                co_return;
        }
        // The inner try keeps a bad configuration from reaching the outer handler, so the header
        // text is still set and the section still hidden after the alert.
        try {
            App::SetServerConfiguration(std::make_shared<ServerConfiguration>(chosen->Member02()));
        } catch (const std::exception& error) {
            // Signed in all the same: what fails is the account's settings.
            showAlert(IncompleteAccountTitle, messageOf(error) + QStringLiteral("\n\n") + IncompleteAccountAdvice);
        }
        App::SetHeaderText(chosen->Member02());
        SignInSection->hide();
    } catch (const std::exception& error) {
        showAlert(NoticeTitle, messageOf(error));
    }
}

// The records in the answer decide between three outcomes, tested in this order: a success marker
// shows the registered form, a non-empty message is shown as a notice, and otherwise the listed
// servers are tried for a session.
QCoro::Task<void> AccountView::RegisterAsync()
{
    if (working)
        co_return;
    QPointer<AccountView> self = this;
    // Declared outside the try block, so the buttons also stay disabled while a failure notice is
    // being shown.
    CommandScope scope(this);
    // A coroutine cannot use co_await inside a catch handler, so the message is carried out of it
    // and shown after the block.
    QString failure;
    try {
        const QString userName = RegUserNameEntry->text();
        const QString password = RegPasswordEntry->text();
        if (userName.isEmpty() || password.isEmpty() || RegPasswordConfirmEntry->text().isEmpty())
            throw Error(RegistrationFieldsMissingMessage);
        // Neither password goes into the message.
        if (password != RegPasswordConfirmEntry->text())
            throw Error(PasswordMismatchMessage);

        const QString configuration = deployment::serverconfig::DefaultConfigurationText;
        const std::optional<QString> answer =
            co_await ViewModel->SendCommand4Async(configuration, userName, password, RegDetailEntry1->text(),
                                                  RegDetailEntry2->text(), RegOptionEntry->text());
        if (!answer || answer->isEmpty())
            throw Error(EmptyRegistrationAnswerMessage);
        const std::optional<QList<RegistrationResult>> records = RegistrationResult::ReadList(*answer);
        if (!records)
            throw Error(UnreadableRegistrationAnswerMessage);
        if (!self)
            co_return;

        const RegistrationResult* success = findRecord(
            *records, [](const RegistrationResult& r) { return messageContains(r, deployment::account::SuccessMarker); });
        const RegistrationResult* blank =
            findRecord(*records, [](const RegistrationResult& r) { return r.Message.isEmpty(); });
        if (success) {
            QString notice = success->Message;
            // With a blank record titled A and a success record titled B, the notice has three
            // lines: A with the confirm text, B with the ready text, then B's own message.
            if (blank) {
                notice = blank->Title + NoticeLinkText1 + QLatin1Char('\n') + success->Title + NoticeLinkText2 +
                         QLatin1Char('\n') + success->Message;
            }
            co_await showNoticeAsync(RegistrationNoticeTitle, notice);
            if (!self)
                co_return;
            // Success does not sign the user in. The state and the list are stored, so a later
            // visit to the registration section or a call to TryServerList can go on from here.
            ThirdSection->hide();
            RegistrationSection->show();
            SetRegistrationState(RegisteredMarker);
            SetServerList(records);
            showRegisteredForm();
            co_return;
        }
        if (const RegistrationResult* message =
                findRecord(*records, [](const RegistrationResult& r) { return !r.Message.isEmpty(); })) {
            co_await showNoticeAsync(NoticeTitle, message->Message);
            co_return;
        }

        // Reached when every record's message is empty, which includes an empty list. An empty
        // list then ends in the alert that no server signed the account in.
        ThirdSection->hide();
        RegistrationSection->hide();
        SetRegistrationState(QStringLiteral(""));
        SetServerList(records);
        // The server list runs as part of this press (the buttons stay off).
        co_await tryServerListBodyAsync();
        co_return;
    } catch (const std::exception& error) {
        failure = messageOf(error);
    }
    co_await showNoticeAsync(NoticeTitle, failure);
}

QCoro::Task<void> AccountView::TryServerListAsync()
{
    if (working)
        co_return;
    CommandScope scope(this);
    co_await tryServerListBodyAsync();
}

// Asks the stored servers one after another, with the name and password still in the registration
// fields, until one returns a session. It takes no CommandScope itself, so the caller must hold
// one.
QCoro::Task<void> AccountView::tryServerListBodyAsync()
{
    QPointer<AccountView> self = this;
    try {
        const QString userName = RegUserNameEntry->text();
        const QString password = RegPasswordEntry->text();
        // A copy, because the shared list can be replaced while this coroutine waits and the loop
        // holds references to its records.
        const QList<RegistrationResult> records = ServerList().value_or(QList<RegistrationResult>());
        std::optional<RegistrationResult> found;
        QString session;
        QString lastFailure;
        for (const RegistrationResult& record : records) {
            try {
                const std::optional<QString> answered =
                    co_await ViewModel->SendCommand5Async(record.AccountId, userName, password, false);
                session = answered.value_or(QString());
            } catch (const std::exception& error) {
                // A failing server does not end the search. Only the latest failure is kept: if
                // the first fails with X and the second with Y, and none succeeds, the alert ends
                // with Y.
                lastFailure = messageOf(error);
                continue;
            }
            if (!self)
                co_return;
            if (!session.isEmpty()) {
                found = record;
                break;
            }
        }
        if (!found) {
            throw Error(lastFailure.isEmpty() ? NoServerSessionMessage
                                              : NoServerSessionMessage + QLatin1Char(' ') + lastFailure);
        }
        App::SetSignInText(session);

        // The local copy keeps the callable and its captures alive while its coroutine is
        // suspended, even if SetServiceCheck replaces the member or the view is destroyed.
        const ServiceCheck check = serviceCheck;
        const bool known = co_await check();
        if (!self)
            co_return;
        // Only a negative check fetches the request text and returns to the sign-in section; the
        // account and header texts are set in both cases.
        if (!known) {
            const std::optional<QString> text = co_await ViewModel->SendCommand6Async(session);
            if (text && !text->isEmpty())
                App::OpenRequestText(*text);
            if (!self)
                co_return;
            RegistrationSection->hide();
            ThirdSection->hide();
            SignInSection->show();
        }
        App::SetAccountText(found->AccountId);
        App::SetHeaderText(found->Title);
    } catch (const std::exception& error) {
        showAlert(NoticeTitle, messageOf(error));
    }
}

// ---- Section handlers ---------------------------------------------------------------------

void AccountView::OnShowRegistrationClicked()
{
    SignInSection->hide();
    RegistrationSection->show();
    // The state is shared by the process, so a view created after a successful registration also
    // opens in the registered form.
    if (RegistrationState() == RegisteredMarker) {
        ThirdSection->hide();
        showRegisteredForm();
    }
}

void AccountView::OnBackToSignInClicked()
{
    SignInSection->show();
    ThirdSection->hide();
    RegistrationSection->hide();
}

void AccountView::OnCloseFourthSectionClicked()
{
    FourthSection->hide();
    RegistrationSection->hide();
    ThirdSection->hide();
    SignInSection->show();
}

void AccountView::OnThirdSectionActionClicked()
{
}

void AccountView::OnConfirmBackToSignInClicked()
{
    QPointer<AccountView> self = this;
    // The call is queued and may run after the view has gone, so it captures the QPointer and
    // tests it first.
    ui::MainThread::BeginInvokeOnMainThread([self] {
        if (self)
            StartTask(self->confirmBackAsync(), QStringLiteral("Asking to go back to the sign-in"));
    });
}

QCoro::Task<void> AccountView::confirmBackAsync()
{
    QPointer<AccountView> self = this;
    try {
        QPointer<ui::ContentPage> page = App::RootPage();
        if (!page)
            co_return;
        // The question is asked on the root page; without one the coroutine has already ended.
        // Declining leaves the fields and sections as they are.
        const bool accepted = co_await page->DisplayAlert(ConfirmTitle, ConfirmMessage, ConfirmAccept, ConfirmCancel);
        if (!accepted || !self)
            co_return;
        UserNameEntry->setText(RegUserNameEntry->text());
        PasswordEntry->setText(RegPasswordEntry->text());
        SignInSection->show();
        RegistrationSection->hide();
        ThirdSection->hide();
    } catch (const std::exception&) {
        // Going back is a convenience: nothing to report.
    }
}

void AccountView::RunInitialAction(bool flag)
{
    if (flag)
        OnBackToSignInClicked();
}

// ---- Helpers ---------------------------------------------------------------------------------

void AccountView::showRegisteredForm()
{
    // The entries are hidden but keep their text, which confirmBackAsync and the server search
    // still read.
    for (QLineEdit* entry : {RegUserNameEntry, RegDetailEntry1, RegDetailEntry2, RegPasswordEntry,
                             RegPasswordConfirmEntry})
        entry->hide();
    RegOptionToggle->setChecked(true);
}

void AccountView::showAccounts(const QList<SharedRecord04>& accounts)
{
    // Kept for the next sign-in press, which compares its answer with this list to tell whether
    // the user's selection still applies.
    shownAccounts = accounts;
    accountRows->SetRows(RecordListSource::RowsOf(accounts));
    AccountList->SetSelectedItem(accountRows->ItemAt(0));
    AccountChooserPanel->show();
}

std::optional<SharedRecord04> AccountView::selectedAccount() const
{
    // Without a selection the first row counts as chosen. The result is empty when the row holds
    // no account.
    ui::ListView::Item row = AccountList->SelectedItem();
    if (!row)
        row = accountRows->ItemAt(0);
    if (const SharedRecord04* account = RecordRow<SharedRecord04>::Of(row))
        return *account;
    return std::nullopt;
}

// Shows an alert and waits until it is closed or the notice wait has passed, whichever comes
// first. The alert is a task of its own, so it can stay open after the caller has gone on.
QCoro::Task<void> AccountView::showNoticeAsync(QString title, QString message)
{
    ui::Completion<bool> ended;
    // The lambda captures nothing on purpose: its coroutine can outlive the lambda object and
    // captures would die with that object, while parameters are copied into the coroutine's frame.
    auto alert = [](QString t, QString m, ui::Completion<bool> done) -> QCoro::Task<void> {
        try {
            co_await App::ShowAlertAsync(t, m);
        } catch (...) {
            // Releases the waiting caller at once when the alert fails, before the exception goes
            // on to the started task.
            done.SetResult(false);
            throw;
        }
        done.SetResult(true);
    };
    StartTask(alert(title, message, ended), title);
    // The timer's context is the application, not this view, so it still fires and ends the wait
    // after the view is destroyed.
    QTimer::singleShot(NoticeWait(), QCoreApplication::instance(), [ended]() mutable { ended.SetResult(false); });
    co_await ended;
}

void AccountView::showAlert(const QString& title, const QString& message)
{
    StartTask(App::ShowAlertAsync(title, message), title);
}

} // namespace penmark
