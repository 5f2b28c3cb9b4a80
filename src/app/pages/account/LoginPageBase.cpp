/*
 * Builds the credentials card, stores what the user enters and moves on to the next main page.
 * Both constructors lay the page out through InitializeComponent, and the one for a refusal then
 * fills in the message and the pending text. The button and both entries lead to OnSaveClicked,
 * which writes the two settings, remembers the user name, applies the credentials and calls
 * showNextPage, in that order. The remembered name lives on the application object rather than on
 * the page, so a later page of the same kind can tell that saved credentials were refused.
 */
#include "app/pages/account/LoginPageBase.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "deployment/RequestKindTexts.h"
#include "platform/core/Error.h"
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frame.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/StackLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace penmark {

const QString LoginPageBase::UserNameCaption = QStringLiteral("User name");
const QString LoginPageBase::PasswordCaption = QStringLiteral("Password");
const QString LoginPageBase::SaveCaption = QStringLiteral("Save");
const QString LoginPageBase::NotStoredTitle = QStringLiteral("Not saved");
const QString LoginPageBase::NotStoredMessage =
    QStringLiteral("The user name and password could not be stored on this device. Please try again.");
const QString LoginPageBase::RefusedCredentialsText =
    QStringLiteral("The user name and password were not accepted. Check them and enter the password again.");

namespace {

// The application's theme colour, by its resource key; its value when the
// application has no such resource.
const QString themeColorKey = QStringLiteral("PrimaryColor");
const QColor themeColorValue{0x08, 0x7E, 0x8B};

QColor themeColor()
{
    // A missing application gives a default QColor, which is invalid, so it ends at the same
    // fallback as a missing resource.
    auto* application = ui::Application::Current();
    const QColor color = application ? application->Resources().Color(themeColorKey) : QColor();
    return color.isValid() ? color : themeColorValue;
}

// A frame without shadow, bordered in LoginBorderColor, without padding.
ui::Frame* borderedFrame(const QString& name, QWidget* parent, const QString& background)
{
    auto* frame = NamedWidget<ui::Frame>(name, parent);
    frame->SetPadding(QMargins());
    // The arg call binds to the border text alone, so the background text passes through without
    // any place markers in it being replaced.
    PageStyle::SetStyle(frame, background + QStringLiteral("border: 1px solid %1;")
                                                .arg(Palette::LoginBorderColor.name()));
    return frame;
}

// A widget's bottom margin inside its stack.
void addWithBottomMargin(ui::StackLayout* stack, QWidget* widget, int bottom)
{
    // The margin is a spacing item after the widget; with 0 no item is added and only the stack's
    // own spacing separates the rows.
    stack->AddWidget(widget);
    if (bottom > 0)
        stack->addSpacing(bottom);
}

} // namespace

LoginPageBase::LoginPageBase(Strategy strategy, QWidget* parent)
    : ContentPage(parent)
    , m_strategy(std::move(strategy))
{
    // The strategy must already be in its member here, because the layout reads the message text
    // from it.
    InitializeComponent();
}

LoginPageBase::LoginPageBase(Strategy strategy, const QString& message, const QString& pendingRequestText,
                             QWidget* parent)
    : LoginPageBase(std::move(strategy), parent)
{
    // The delegated constructor has finished by now, so the label and the entries used below
    // exist.
    m_pendingRequestText = pendingRequestText;
    // The reference keeps the returned optional alive through both branches. Having a value is
    // what counts, not its text: a user name saved as empty still means that saved credentials
    // were refused.
    if (const std::optional<QString>& userName = lastSavedUserName()) {
        // The credentials saved before are the ones refused: the user name
        // stays for the next try.
        LoginMessageLabel->setText(RefusedCredentialsText + QStringLiteral("\n\n") + message);
        LoginUserEntry->setText(*userName);
        // Focus given to the page goes on to the entry the user has to fill: the password when the
        // name is kept, otherwise the user name.
        setFocusProxy(LoginPasswordEntry);
    } else {
        LoginMessageLabel->setText(message);
        setFocusProxy(LoginUserEntry);
    }
    // The card sizes to its content: the message keeps the height its lines
    // need at the card's inner width.
    LoginMessageLabel->setMinimumHeight(LoginMessageLabel->heightForWidth(CardWidth - 2 * FieldsMargin - 4));
    App::SetIsBusy(true);
}

namespace {

// The application object's property that keeps the user name saved on the
// log-in page of `setting`.
QByteArray savedUserNameProperty(const SettingDefinition& setting)
{
    // The setting's key is part of the property name, so pages with different user name settings
    // remember their names apart. The key is copied by its size and needs no terminating zero.
    return "penmarkSavedUserName." + QByteArray(setting.Key.data(), setting.Key.size());
}

} // namespace

// An application property that was never set reads as an invalid QVariant, which becomes nullopt.
// A saved empty name is a valid QVariant and comes back as an empty text, so the two cases stay
// distinct.
std::optional<QString> LoginPageBase::lastSavedUserName() const
{
    auto* application = ui::Application::Current();
    const QVariant saved =
        application ? application->property(savedUserNameProperty(m_strategy.UserNameSetting).constData()) : QVariant();
    return saved.isValid() ? std::optional<QString>(saved.toString()) : std::nullopt;
}

// Only the user name is kept this way; the password goes to the protected settings and nowhere
// else from here.
void LoginPageBase::rememberSavedUserName(const QString& userName) const
{
    if (auto* application = ui::Application::Current())
        application->setProperty(savedUserNameProperty(m_strategy.UserNameSetting).constData(), userName);
}

LoginPageBase::~LoginPageBase() = default;

// Works from the outside in: scroll area, grid, area, card, then the header band and the fields
// inside the card. Runs once, from the constructor, and sets the public element pointers that the
// other methods use without a null check.
void LoginPageBase::InitializeComponent()
{
    setObjectName(QStringLiteral("LoginPage"));

    auto* scroll = NamedWidget<QScrollArea>(QStringLiteral("LoginScroll"), nullptr);
    // The grid follows the size of the viewport. Without this it would keep its own preferred
    // size, and the card would be centred in that instead of in the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* grid = NamedWidget<QWidget>(QStringLiteral("LoginGrid"), scroll);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    auto* area = NamedWidget<QWidget>(QStringLiteral("LoginArea"), grid);
    auto* absolute = new ui::AbsoluteLayout(area);
    absolute->setContentsMargins(40, 40, 40, 40);
    gridLayout->addWidget(area, 0, 0);

    // The card: 300 wide, centred at the top.
    ui::Frame* card = borderedFrame(QStringLiteral("LoginCard"), area, PageStyle::Background(Palette::SurfaceColor));
    // Only the position is proportional: 0.5 and 0 place the card, while the width stays 300 and
    // AutoSize leaves the height to the content.
    absolute->AddWidget(card, QRectF(0.5, 0, CardWidth, ui::AbsoluteLayout::AutoSize),
                        ui::AbsoluteLayout::PositionProportional);
    auto* cardStack = NamedWidget<QWidget>(QStringLiteral("LoginCardStack"), card);
    auto* cardLayout = new ui::StackLayout(Qt::Vertical, cardStack);
    cardLayout->setSpacing(0);
    card->SetContent(cardStack);

    // The header band in the theme colour.
    ui::Frame* band = borderedFrame(QStringLiteral("LoginHeader"), cardStack, PageStyle::Background(themeColor()));
    QLabel* title = PlainLabel(QStringLiteral("LoginTitle"), band, DocumentPage::HeaderTitle);
    title->setFixedHeight(50);
    title->setAlignment(PageStyle::AlignUHorizontal | PageStyle::AlignUVertical);
    // Qt passes style declarations that have no selector on to child widgets; stating no border
    // here keeps the band's border from showing around the title as well.
    PageStyle::SetStyle(title, PageStyle::TextColor(Palette::SurfaceColor) + QStringLiteral("border: none;"));
    PageStyle::SetFontSize(title, TitleFontSize);
    PageStyle::SetBold(title);
    band->SetContent(title);
    cardLayout->AddWidget(band);

    // The fields.
    auto* fields = NamedWidget<QWidget>(QStringLiteral("LoginFields"), cardStack);
    auto* fieldsLayout = new ui::StackLayout(Qt::Vertical, fields);
    // The refusal constructor subtracts the same FieldsMargin twice from CardWidth to find the
    // message's height: 300 - 2 * 20 - 4 = 256. Changing the side margins here without that sum
    // would give the message the wrong height.
    fieldsLayout->setContentsMargins(FieldsMargin, 20, FieldsMargin, 15);
    fieldsLayout->setSpacing(6);
    cardLayout->AddWidget(fields);

    LoginMessageLabel = PlainLabel(QStringLiteral("LoginMessageLabel"), fields, m_strategy.MessageText);
    LoginMessageLabel->setAlignment(PageStyle::AlignUHorizontal | PageStyle::AlignUVertical);
    PageStyle::SetStyle(LoginMessageLabel, PageStyle::TextColor(Palette::InkColor));
    addWithBottomMargin(fieldsLayout, LoginMessageLabel, 20);

    addWithBottomMargin(fieldsLayout, PlainLabel(QStringLiteral("LoginUserCaption"), fields, UserNameCaption), 0);
    LoginUserEntry = NamedWidget<QLineEdit>(QStringLiteral("LoginUserEntry"), fields);
    addWithBottomMargin(fieldsLayout, LoginUserEntry, 10);

    addWithBottomMargin(fieldsLayout, PlainLabel(QStringLiteral("LoginPasswordCaption"), fields, PasswordCaption), 0);
    LoginPasswordEntry = NamedWidget<QLineEdit>(QStringLiteral("LoginPasswordEntry"), fields);
    // Only the display is masked; text() still returns the password as typed, which is what the
    // save handler stores.
    LoginPasswordEntry->setEchoMode(QLineEdit::Password);
    addWithBottomMargin(fieldsLayout, LoginPasswordEntry, 20);

    SaveButton = NamedWidget<QPushButton>(QStringLiteral("LoginSaveButton"), fields);
    SaveButton->setText(SaveCaption);
    fieldsLayout->AddWidget(SaveButton);
    // All three signals share one handler. Passing this as the context object makes Qt drop the
    // connections when the page is destroyed.
    connect(SaveButton, &QPushButton::clicked, this, [this] { OnSaveClicked(); });
    connect(LoginUserEntry, &QLineEdit::returnPressed, this, [this] { OnSaveClicked(); });
    connect(LoginPasswordEntry, &QLineEdit::returnPressed, this, [this] { OnSaveClicked(); });

    // QScrollArea needs the widget's layout in place before setWidget, or the widget may stay
    // invisible, so this comes after everything above.
    scroll->setWidget(grid);
    SetContent(scroll);
}

// The inner try covers applying the credentials only, so a failure there still leads to the next
// page. The outer one logs other standard exceptions and keeps them from passing into Qt's event
// dispatch.
void LoginPageBase::OnSaveClicked()
{
    // The && stops at the first refusal: when the user name cannot be written, the password is not
    // tried.
    try {
        // As entered: neither trimmed nor checked; empty texts clear the values.
        const bool stored = AppSettings::WriteProtectedText(m_strategy.UserNameSetting, LoginUserEntry->text())
                            && AppSettings::WriteProtectedText(m_strategy.PasswordSetting, LoginPasswordEntry->text());
        if (!stored) {
            // Going on would meet the same refusal again: the user tries again.
            AppLog::Warn(m_strategy.SaveFailedText + QStringLiteral(" The credentials were not stored."));
            RunWorkflow(DisplayAlert(NotStoredTitle, NotStoredMessage, App::AlertButtonText), NotStoredTitle);
            return;
        }
        // Comes after both writes have succeeded and before anything uses the credentials, so a
        // refusal that follows finds the name even when applying them failed.
        rememberSavedUserName(LoginUserEntry->text());
        try {
            m_strategy.ApplyCredentials();
        } catch (const std::exception& error) {
            // The clients in place keep what they had; the next ones read the settings.
            AppLog::Failure(QStringLiteral("The new credentials were not applied:"), error);
        }
        App::SetIsBusy(false);
        showNextPage();
    } catch (const std::exception& error) {
        AppLog::Failure(m_strategy.SaveFailedText, error);
    }
}

// Chooses the next page by the pending text. The items kind opens the stored requests in a new
// navigation page, and the document-list kind reuses the root page if there is one. Any other
// text, and the document-list kind without a root page, goes to a new DocumentPage.
void LoginPageBase::showNextPage()
{
    auto* application = ui::Application::Current();
    if (!application)
        throw Error(QStringLiteral("The application is not running."));
    if (m_pendingRequestText == deployment::kind::ItemsKind)
        application->SetMainPage(new ui::NavigationPage(new ItemsPage(new ItemsViewModel)));
    else if (m_pendingRequestText == deployment::kind::DocumentListKind && App::RootPage())
        // Back to the root page, whose documents load again.
        App::ShowRootPage(true);
    else
        // The new root page processes the pending request from its start.
        application->SetMainPage(new DocumentPage(m_pendingRequestText));
}

} // namespace penmark
