#pragma once

#include "app/foundation/SettingsKeys.h"
#include "platform/ui/ContentPage.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace penmark {

// The credentials card that a refused request leads to: a user name and a
// password, stored in the settings when the user saves, after which the
// page goes on with what was pending. The two log-in pages are this page
// with a different Strategy (which settings, what else saving does, their
// texts); their layout and their save handler are the same.
//
// While a log-in page is shown the application's busy switch is on (the
// page made for a refusal switches it on); saving switches it off before the
// next main page is made. The page offers nothing but saving; Enter in
// either field saves too.
//
// A refusal that follows credentials saved on a page of the same kind while
// the application runs refused those credentials: the page then says so above the
// refusal's message and keeps the user name (the password is typed again).
class LoginPageBase : public ui::ContentPage
{
    Q_OBJECT

public:
    ~LoginPageBase() override;

    // The text to go on with after saving: a request text, the items kind
    // text, which opens the stored requests instead, or the document-list
    // kind text, which shows the root page with its documents again (null:
    // none).
    const QString& PendingRequestText() const { return m_pendingRequestText; }
    void SetPendingRequestText(const QString& text) { m_pendingRequestText = text; }

    // Named elements of the layout.
    QLabel* LoginMessageLabel = nullptr;
    QLineEdit* LoginUserEntry = nullptr;
    QLineEdit* LoginPasswordEntry = nullptr;
    QPushButton* SaveButton = nullptr;

    // The save button's handler: stores the user name, then the password,
    // as entered (empty allowed), applies them (see Strategy), switches the
    // application's busy switch off and makes the next main page. When a
    // credential could not be stored the page shows an error and stays
    // (busy still on); any other failure is logged and the page stays.
    void OnSaveClicked();

    // Texts both pages share (the title is the root page's header title).
    static const QString UserNameCaption;
    static const QString PasswordCaption;
    static const QString SaveCaption;
    static const QString NotStoredTitle;
    static const QString NotStoredMessage;
    // Above the refusal's message when the credentials saved before were refused.
    static const QString RefusedCredentialsText;
    // The title's font size and the card's width.
    static constexpr double TitleFontSize = 20;
    static constexpr int CardWidth = 300;
    // The fields' margin inside the card, left and right.
    static constexpr int FieldsMargin = 20;

    // What sets one log-in page apart.
    struct Strategy
    {
        SettingDefinition UserNameSetting;
        SettingDefinition PasswordSetting;
        // Brings the newly stored credentials to the clients that use them.
        // Its failures are logged and do not stop the save.
        void (*ApplyCredentials)();
        // LoginMessageLabel's text until a message replaces it.
        QString MessageText;
        // The log text of a failed save.
        QString SaveFailedText;
    };

protected:
    // The layout only: no message, nothing pending, busy switch untouched.
    LoginPageBase(Strategy strategy, QWidget* parent);
    // A page for a refusal: shows `message`, keeps `pendingRequestText` and
    // switches the application's busy switch on.
    LoginPageBase(Strategy strategy, const QString& message, const QString& pendingRequestText, QWidget* parent);

private:
    void InitializeComponent();
    void showNextPage();
    // The user name last saved on a page of this kind while the application
    // object lives (kept on it; nothing without one).
    std::optional<QString> lastSavedUserName() const;
    void rememberSavedUserName(const QString& userName) const;

    Strategy m_strategy;
    QString m_pendingRequestText;
};

} // namespace penmark
