#pragma once

#include "app/models/SharedRecord04.h"
#include "app/pages/account/RegistrationResult.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace penmark {

namespace ui {
class Frame;
class ListView;
} // namespace ui

class CommandViewModel;
class RecordListSource;

// The sign-in view that the root page embeds (its AccountPanel): a person
// signs in to the account service, chooses one of several accounts, registers
// a new account, or, after a registration answer that names servers but no
// outcome, is signed in against each of those servers in turn.
//
// Four sections, one above the other: sign-in (with the account chooser),
// registration, and two further forms that no handler shows. Only the
// handlers switch them (AccountViewLayout.cpp builds the tree).
//
// The account service is reached through CommandViewModel with the
// application's command client. Every handler runs on the main thread and
// awaits its commands; while one runs, the view's buttons are disabled and a
// further press does nothing. A command that outlives the view (the root page
// was replaced) never touches it again.
//
// The account records of a sign-in (SharedRecord04) carry the account's
// identifier (Member01), its server configuration text (Member02) and the
// text the chooser shows (Member03).
class AccountView : public QWidget
{
    Q_OBJECT

public:
    explicit AccountView(QWidget* parent = nullptr);
    ~AccountView() override;

    CommandViewModel* ViewModel = nullptr;

    // Puts the keyboard in the sign-in's first empty entry, when the sign-in shows.
    void StartTyping();

    // ---- Named elements, in field order ---------------------------------------------

    ui::Frame* SignInSection = nullptr;
    QWidget* SignInForm = nullptr;
    QLineEdit* UserNameEntry = nullptr;
    QLineEdit* PasswordEntry = nullptr;
    QWidget* AccountChooserPanel = nullptr;
    ui::ListView* AccountList = nullptr;
    QPushButton* ShowRegistrationButton = nullptr;
    ui::Frame* RegistrationSection = nullptr;
    QLineEdit* RegUserNameEntry = nullptr;
    QLineEdit* RegOptionEntry = nullptr;
    QCheckBox* RegOptionToggle = nullptr;
    QLineEdit* RegDetailEntry1 = nullptr;
    QLineEdit* RegDetailEntry2 = nullptr;
    QLineEdit* RegPasswordEntry = nullptr;
    QLineEdit* RegPasswordConfirmEntry = nullptr;
    ui::Frame* ThirdSection = nullptr;
    QLineEdit* ThirdSectionEntry = nullptr;
    ui::Frame* FourthSection = nullptr;
    QLineEdit* FourthSectionEntry1 = nullptr;
    QLineEdit* FourthSectionEntry2 = nullptr;
    QLineEdit* FourthSectionEntry3 = nullptr;

    // ---- Shared by every account view of the process (main thread only) -----------

    // RegisteredMarker once a registration succeeded, the empty text after an
    // answer that led to the server list, null before either.
    static QString RegistrationState();
    static void SetRegistrationState(const QString& state);
    // The records of the last registration answer (nothing before one).
    static const std::optional<QList<RegistrationResult>>& ServerList();
    static void SetServerList(std::optional<QList<RegistrationResult>> records);

    // ---- Handlers (wired by the layout) ---------------------------------------------

    // The service handlers start their work and return; the work is the
    // matching ...Async, which a caller may also await itself.
    void OnSignInClicked();
    void OnRegisterClicked();
    void TryServerList();
    void OnShowRegistrationClicked();
    void OnBackToSignInClicked();
    void OnCloseFourthSectionClicked();
    // Asks first (posted, so it returns at once); on accept the registration's
    // user name and password move to the sign-in form.
    void OnConfirmBackToSignInClicked();
    void OnThirdSectionActionClicked();

    // True: runs OnBackToSignInClicked; false: nothing.
    void RunInitialAction(bool flag);

    // Signs in: with one account at once; with several, the first press shows
    // them in the chooser (the first one selected) and the next press signs
    // in to the selected one. A session hides the view and makes the
    // account the application's. Empty entries do nothing; a failure is
    // shown in an alert (not awaited).
    QCoro::Task<void> SignInAsync();
    // Registers a new account and reads the answer: a success shows its
    // notice and the registered form; a message is shown; an answer with
    // neither goes on with TryServerListAsync. Notices and failures are
    // awaited until dismissed, at most NoticeWait.
    QCoro::Task<void> RegisterAsync();
    // Signs in with the registration's credentials to the first server of
    // ServerList that gives a session, checks the service, and makes that
    // account the application's. A server whose sign-in fails is skipped;
    // when none gives a session the alert names the last failure.
    QCoro::Task<void> TryServerListAsync();

    // True while a service handler runs.
    bool IsWorking() const;

    // The service check of TryServerListAsync (the view model's by default).
    using ServiceCheck = std::function<QCoro::Task<bool>()>;
    void SetServiceCheck(ServiceCheck check);

    // How long a registration notice holds the handler (3 seconds unless set).
    static std::chrono::milliseconds NoticeWait();
    static void SetNoticeWait(std::chrono::milliseconds wait);

    // ---- Fixed texts ------------------------------------------------------------------

    static const QString NoticeTitle;
    // The alert after a sign-in whose account's server configuration
    // cannot be used (its cause goes between the two).
    static const QString IncompleteAccountTitle;
    static const QString IncompleteAccountAdvice;
    static const QString RegistrationNoticeTitle;
    static const QString NoAccountMessage;
    static const QString RegistrationFieldsMissingMessage;
    static const QString PasswordMismatchMessage;
    static const QString EmptyRegistrationAnswerMessage;
    static const QString UnreadableRegistrationAnswerMessage;
    static const QString NoServerSessionMessage;
    static const QString NoticeLinkText1;
    static const QString NoticeLinkText2;
    static const QString ConfirmTitle;
    static const QString ConfirmMessage;
    static const QString ConfirmAccept;
    static const QString ConfirmCancel;
    static const QString RegisteredMarker;

    // Layout captions the code or tests refer to.
    static const QString SignInTitle;
    static const QString RegistrationTitle;

Q_SIGNALS:
    // A service handler started (true) or ended (false).
    void WorkingChanged(bool working);

private:
    class CommandScope;

    void InitializeComponent();
    void buildSignInSection(QWidget* stack);
    void buildRegistrationSection(QWidget* stack);
    void buildFurtherSections(QWidget* stack);
    void setWorking(bool working);
    void showRegisteredForm();
    void showAccounts(const QList<SharedRecord04>& accounts);
    std::optional<SharedRecord04> selectedAccount() const;
    QCoro::Task<void> tryServerListBodyAsync();
    QCoro::Task<void> confirmBackAsync();
    // Shows an alert on the root page and waits until it is dismissed or
    // NoticeWait has passed, whichever comes first.
    static QCoro::Task<void> showNoticeAsync(QString title, QString message);
    static void showAlert(const QString& title, const QString& message);

    RecordListSource* accountRows = nullptr;
    // The accounts the chooser shows (those of the sign-in that filled it).
    QList<SharedRecord04> shownAccounts;
    QList<QPushButton*> buttons;
    ServiceCheck serviceCheck;
    bool working = false;
};

} // namespace penmark
