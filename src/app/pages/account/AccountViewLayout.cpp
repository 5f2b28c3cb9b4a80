// The element tree of AccountView, built once by its constructor: four framed
// sections in a column. Sections 3 and 4 and the account chooser start
// hidden; only the handlers switch sections afterwards.

#include "app/pages/account/AccountView.h"

#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/account/RecordListSource.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace penmark {

namespace {

using Align = ui::LayoutOptions::Alignment;

// These texts are used in this file alone; SignInTitle and RegistrationTitle are public members
// because other code refers to them. passwordPlaceholder serves both the sign-in and the
// registration form, so a new wording changes both.
const QString userNamePlaceholder = QStringLiteral("User name");
const QString passwordPlaceholder = QStringLiteral("Password");
const QString chooserCaption = QStringLiteral("Choose an account");
const QString registrationHint =
    QStringLiteral("Register a new account. You will be signed in once the service has set it up.");
const QString regUserNamePlaceholder = QStringLiteral("New user name");
const QString regOptionPlaceholder = QStringLiteral("Invitation code");
const QString regOptionCaption = QStringLiteral("I have a code");
const QString regDetail1Placeholder = QStringLiteral("First name");
const QString regDetail2Placeholder = QStringLiteral("Last name");
const QString confirmPlaceholder = QStringLiteral("Password again");
const QString backCaption = QStringLiteral("Back to sign-in");
const QString thirdTitle = QStringLiteral("Confirm your e-mail");
const QString thirdText = QStringLiteral("Enter the code from the e-mail we sent you.");
const QString thirdEntryPlaceholder = QStringLiteral("Code");
const QString thirdAction = QStringLiteral("Confirm");
const QString thirdBack = QStringLiteral("Back");
const QString fourthTitle = QStringLiteral("Your details");
const QString fourthText = QStringLiteral("Complete your details.");
const QString fourthEntry1Placeholder = QStringLiteral("Organisation");
const QString fourthEntry2Placeholder = QStringLiteral("Phone");
const QString fourthClose = QStringLiteral("Done");

// Entries and main buttons share the width 240, so that a main button at its full width is as wide
// as the entries above it. The two constants are independent: change one and the other has to
// follow.
constexpr int entryWidth = 240;
constexpr int optionEntryWidth = 120;
constexpr int mainButtonWidth = 240;
constexpr int secondaryButtonWidth = 160;
constexpr int buttonHeight = 40;
constexpr double fontSize20 = 20;
constexpr int chooserHeight = 50;

// A section: a flat card on SurfaceColor around a column (the section's
// content stack) with its own padding.
ui::Frame* sectionFrame(const QString& name, QWidget* parent, QWidget* content)
{
    // The content widget arrives without a parent or a layout. Its column is created here, and the
    // builders fetch it again with StackLayout::Of, so a builder can add elements only after this
    // call.
    auto* frame = NamedWidget<ui::Frame>(name, parent);
    // The border has the card's own colour, so what it adds to the look is the rounded corners.
    PageStyle::SetStyle(frame, PageStyle::Background(Palette::SurfaceColor) +
                                   QStringLiteral("border: 1px solid %1; border-radius: 10px;")
                                       .arg(Palette::SurfaceColor.name()));
    frame->SetPadding(QMargins(20, 20, 20, 20));
    auto* stack = new ui::StackLayout(Qt::Vertical, content);
    stack->setContentsMargins(20, 10, 20, 15);
    // No automatic gaps: the distances inside a section come from the addSpacing calls of the
    // helpers below, which lets a title keep 20 pixels and an entry 10.
    stack->setSpacing(0);
    frame->SetContent(content);
    return frame;
}

// Creates the label without placing it; the caller adds it to a layout. Plain text format shows
// characters such as < literally, where Qt's default would guess whether the text is markup.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* created = new QLabel(text, parent);
    created->setTextFormat(Qt::PlainText);
    created->setWordWrap(true);
    // The name is built from the label's address, so no two live labels share one. It may differ
    // from run to run, so a label cannot be looked up by a fixed name.
    created->setObjectName(QStringLiteral("Label%1").arg(quintptr(created)));
    PageStyle::SetStyle(created, PageStyle::TextColor(Palette::InkColor));
    return created;
}

// The label's parent is the widget the column is installed on, so the column must already belong
// to one. startAligned selects OptionP in place of the default options, as sections 3 and 4 do for
// their titles.
void addSectionTitle(ui::StackLayout* stack, const QString& text, double size, bool startAligned = false)
{
    QLabel* title = label(text, stack->parentWidget());
    PageStyle::SetFontSize(title, size);
    PageStyle::SetBold(title);
    stack->AddWidget(title, {}, startAligned ? PageStyle::OptionP : ui::LayoutOptions{});
    stack->addSpacing(20);
}

void addSectionText(ui::StackLayout* stack, const QString& text)
{
    stack->AddWidget(label(text, stack->parentWidget()), {}, PageStyle::OptionP);
    stack->addSpacing(10);
}

// Only creates and styles the entry; addEntry or a row layout places it. The width is fixed, so a
// long text scrolls inside the entry and doesn't widen the section.
QLineEdit* entry(const QString& name, const QString& placeholder, QWidget* parent, int width = entryWidth)
{
    auto* created = NamedWidget<QLineEdit>(name, parent);
    created->setPlaceholderText(placeholder);
    created->setFixedWidth(width);
    created->setMinimumHeight(32);
    PageStyle::SetStyle(created, PageStyle::Background(Palette::EntryColor) +
                                     PageStyle::TextColor(Palette::InkColor) +
                                     QStringLiteral("border: none; padding: 0 6px;"));
    return created;
}

// The gap follows the entry, so the last entry of a form also keeps 10 pixels above the main
// button, which adds none of its own.
void addEntry(ui::StackLayout* stack, QLineEdit* created)
{
    stack->AddWidget(created, {Align::Start, false});
    stack->addSpacing(10);
}

// main selects both the colours and the width limit. bold counts only together with main: a
// secondary button stays in normal weight even though the default is true. The caller connects the
// button and must add it to buttons.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent, bool main, bool bold = true)
{
    auto* created = NamedWidget<QPushButton>(name, parent);
    created->setText(caption);
    created->setFixedHeight(buttonHeight);
    created->setMaximumWidth(main ? mainButtonWidth : secondaryButtonWidth);
    // Both kinds come out at 120 today, from min(240, 120) and min(160, 120). The qMin keeps the
    // minimum from exceeding the maximum should one of the width constants drop below 120.
    created->setMinimumWidth(qMin(main ? mainButtonWidth : secondaryButtonWidth, 120));
    created->setCursor(Qt::PointingHandCursor);
    PageStyle::SetFontSize(created, PageStyle::FontSizeJ);
    if (main && bold)
        PageStyle::SetBold(created);
    const QColor background = main ? Palette::HighlightColor : Palette::SectionColor;
    const QColor text = main ? Palette::SurfaceColor : Palette::InkColor;
    PageStyle::SetStyle(created, PageStyle::Background(background) + PageStyle::TextColor(text) +
                                     QStringLiteral("border: none; border-radius: 3px;"));
    return created;
}

// Adds no space above, unlike addSecondaryButton with its 20 pixels. Two main buttons in a row
// therefore need an addSpacing between them, as in the third section.
void addMainButton(ui::StackLayout* stack, QPushButton* created)
{
    stack->AddWidget(created, PageStyle::OptionC);
}

void addSecondaryButton(ui::StackLayout* stack, QPushButton* created)
{
    stack->addSpacing(20);
    stack->AddWidget(created, PageStyle::OptionC);
}

} // namespace

// Each build call must come before the AddWidget that uses its section, because the section
// pointers are null until then. The sign-in section has to be built first: it assigns the button
// list, and the later builders append to it.
void AccountView::InitializeComponent()
{
    auto* column = new ui::StackLayout(Qt::Vertical, this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    buildSignInSection(this);
    column->AddWidget(SignInSection);
    buildRegistrationSection(this);
    column->AddWidget(RegistrationSection);
    buildFurtherSections(this);
    column->AddWidget(ThirdSection);
    column->AddWidget(FourthSection);
}

// Builds entries, chooser and buttons from top to bottom; the order of the add calls is the order
// on the screen. Unlike the contents of the other sections, this one is kept in a member,
// SignInForm.
void AccountView::buildSignInSection(QWidget* parent)
{
    SignInForm = NamedWidget<QWidget>(QStringLiteral("SignInForm"), nullptr);
    SignInSection = sectionFrame(QStringLiteral("SignInSection"), parent, SignInForm);
    auto* stack = ui::StackLayout::Of(SignInForm);

    addSectionTitle(stack, SignInTitle, PageStyle::FontSizeG);
    UserNameEntry = entry(QStringLiteral("UserNameEntry"), userNamePlaceholder, SignInForm);
    addEntry(stack, UserNameEntry);
    PasswordEntry = entry(QStringLiteral("PasswordEntry"), passwordPlaceholder, SignInForm);
    PasswordEntry->setEchoMode(QLineEdit::Password);
    addEntry(stack, PasswordEntry);

    // Caption and list sit in one panel, so a single hide or show covers both. The 10 pixels below
    // are the panel's own margin and not a spacing of the outer column, so the gap disappears
    // along with the panel.
    AccountChooserPanel = NamedWidget<QWidget>(QStringLiteral("AccountChooserPanel"), SignInForm);
    auto* chooser = new ui::StackLayout(Qt::Vertical, AccountChooserPanel);
    chooser->setContentsMargins(0, 0, 0, 10);
    QLabel* caption = label(chooserCaption, AccountChooserPanel);
    PageStyle::SetFontSize(caption, PageStyle::FontSizeG);
    PageStyle::SetBold(caption);
    caption->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignUVertical);
    chooser->AddWidget(caption);
    AccountList = NamedWidget<ui::ListView>(QStringLiteral("AccountList"), AccountChooserPanel);
    AccountList->setFixedWidth(entryWidth);
    // The same height whatever the number of accounts; further rows scroll.
    AccountList->setFixedHeight(chooserHeight);
    AccountList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PageStyle::SetStyle(AccountList, QStringLiteral("border: 1px solid %1;").arg(Palette::LoginBorderColor.name()));
    // Runs for a row's cell, not while the tree is built. A row that yields no account gets an
    // empty label instead of a null access. Plain text format matters here because the text comes
    // from an account record and not from this program.
    AccountList->SetItemTemplate([](const ui::ListView::Item& row, QWidget* cellParent) -> QWidget* {
        const SharedRecord04* account = RecordRow<SharedRecord04>::Of(row);
        auto* text = new QLabel(account ? account->Member03() : QString(), cellParent);
        text->setTextFormat(Qt::PlainText);
        text->setObjectName(QStringLiteral("AccountRow"));
        PageStyle::SetFontSize(text, fontSize20);
        return text;
    });
    // The list takes its rows from this source, which is kept as a member so that the chooser can
    // be filled after the tree is built.
    accountRows = new RecordListSource(this);
    AccountList->SetItemsSource(accountRows);
    chooser->AddWidget(AccountList, {Align::Start, false});
    AccountChooserPanel->hide();
    stack->AddWidget(AccountChooserPanel);

    auto* signIn = button(QStringLiteral("SignInButton"), SignInTitle, SignInForm, true);
    connect(signIn, &QPushButton::clicked, this, &AccountView::OnSignInClicked);
    // Enter in either entry signs in, as the button does.
    connect(UserNameEntry, &QLineEdit::returnPressed, this, &AccountView::OnSignInClicked);
    // The entries are not part of buttons, so Enter can still arrive while a service handler runs.
    // Refusing a second start therefore cannot rest on the disabled buttons alone.
    connect(PasswordEntry, &QLineEdit::returnPressed, this, &AccountView::OnSignInClicked);
    addMainButton(stack, signIn);
    ShowRegistrationButton = button(QStringLiteral("ShowRegistrationButton"), RegistrationTitle, SignInForm, false);
    connect(ShowRegistrationButton, &QPushButton::clicked, this, &AccountView::OnShowRegistrationClicked);
    addSecondaryButton(stack, ShowRegistrationButton);
    // This list is what the view disables while a service handler runs, so a button left out of it
    // would stay usable during the work. It is assigned here and extended by the other two
    // builders; running this builder after them would drop their buttons.
    buttons = {signIn, ShowRegistrationButton};
}

// Same pattern as the sign-in section: a content widget, its frame, then the elements from top to
// bottom. The code entry is the exception, as it shares a row with its toggle and caption.
void AccountView::buildRegistrationSection(QWidget* parent)
{
    auto* content = new QWidget;
    RegistrationSection = sectionFrame(QStringLiteral("RegistrationSection"), parent, content);
    auto* stack = ui::StackLayout::Of(content);

    addSectionTitle(stack, RegistrationTitle, PageStyle::FontSizeG);
    addSectionText(stack, registrationHint);
    RegUserNameEntry = entry(QStringLiteral("RegUserNameEntry"), regUserNamePlaceholder, content);
    addEntry(stack, RegUserNameEntry);

    auto* optionRow = new QWidget(content);
    auto* row = new ui::StackLayout(Qt::Horizontal, optionRow);
    // Without margins the code entry starts at the same left edge as the entries above and below
    // it.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    RegOptionEntry = entry(QStringLiteral("RegOptionEntry"), regOptionPlaceholder, optionRow, optionEntryWidth);
    // The look depends on whether the entry is enabled, so it gets a style sheet with state rules.
    // The selectors match by object name: renaming the entry means renaming it here too. The more
    // specific :enabled rule overrides the plain border: none. The colours are assigned by number
    // and not by position, so %4 is the border colour although it stands before %3.
    RegOptionEntry->setStyleSheet(
        QStringLiteral("#RegOptionEntry { border: none; padding: 0 6px; color: %1; }"
                       "#RegOptionEntry:enabled { background-color: %2; border: 1px solid %4; }"
                       "#RegOptionEntry:disabled { background-color: %3; }")
            .arg(Palette::InkColor.name(), Palette::SurfaceColor.name(), Palette::HeaderColor.name(),
                 Palette::LoginBorderColor.name()));
    RegOptionToggle = NamedWidget<QCheckBox>(QStringLiteral("RegOptionToggle"), optionRow);
    RegOptionToggle->setChecked(false);
    // The option entry is usable exactly while the toggle is on.
    RegOptionEntry->setEnabled(false);
    // toggled is emitted only on a change, so this connection doesn't set the initial state; the
    // setEnabled call above does. Switching the toggle off disables the entry but leaves its text
    // in place, so an unchecked toggle doesn't mean an empty entry.
    connect(RegOptionToggle, &QCheckBox::toggled, RegOptionEntry, &QWidget::setEnabled);
    QLabel* toggleCaption = label(regOptionCaption, optionRow);
    // label turns wrapping on, which could break this short caption into several lines when the
    // row gets narrow.
    toggleCaption->setWordWrap(false);
    row->AddWidget(RegOptionEntry, PageStyle::OptionP);
    row->AddWidget(RegOptionToggle, PageStyle::OptionP, PageStyle::OptionC);
    row->AddWidget(toggleCaption, {}, PageStyle::OptionC);
    // Placed with the alignment and gap of addEntry, which takes a single line edit and so cannot
    // be used for the row.
    stack->AddWidget(optionRow, {Align::Start, false});
    stack->addSpacing(10);

    RegDetailEntry1 = entry(QStringLiteral("RegDetailEntry1"), regDetail1Placeholder, content);
    addEntry(stack, RegDetailEntry1);
    RegDetailEntry2 = entry(QStringLiteral("RegDetailEntry2"), regDetail2Placeholder, content);
    addEntry(stack, RegDetailEntry2);
    RegPasswordEntry = entry(QStringLiteral("RegPasswordEntry"), passwordPlaceholder, content);
    RegPasswordEntry->setEchoMode(QLineEdit::Password);
    addEntry(stack, RegPasswordEntry);
    RegPasswordConfirmEntry = entry(QStringLiteral("RegPasswordConfirmEntry"), confirmPlaceholder, content);
    RegPasswordConfirmEntry->setEchoMode(QLineEdit::Password);
    addEntry(stack, RegPasswordConfirmEntry);

    auto* registerButton = button(QStringLiteral("RegisterButton"), RegistrationTitle, content, true);
    connect(registerButton, &QPushButton::clicked, this, &AccountView::OnRegisterClicked);
    addMainButton(stack, registerButton);
    // This way back asks for confirmation first, whereas the back button of the third section
    // returns directly.
    auto* back = button(QStringLiteral("ConfirmBackButton"), backCaption, content, false);
    connect(back, &QPushButton::clicked, this, &AccountView::OnConfirmBackToSignInClicked);
    addSecondaryButton(stack, back);
    buttons << registerButton << back;
    // Registration starts hidden as well, which leaves sign-in as the one section that shows at
    // first.
    RegistrationSection->hide();
}

// Builds both remaining sections in full, including their connections, although they start hidden.
// Their entries and buttons therefore exist from construction on, and a handler only has to change
// visibility.
void AccountView::buildFurtherSections(QWidget* parent)
{
    auto* third = new QWidget;
    ThirdSection = sectionFrame(QStringLiteral("ThirdSection"), parent, third);
    auto* stack = ui::StackLayout::Of(third);
    addSectionTitle(stack, thirdTitle, fontSize20, true);
    addSectionText(stack, thirdText);
    ThirdSectionEntry = entry(QStringLiteral("ThirdSectionEntry"), thirdEntryPlaceholder, third);
    addEntry(stack, ThirdSectionEntry);
    auto* action = button(QStringLiteral("ThirdSectionActionButton"), thirdAction, third, true);
    connect(action, &QPushButton::clicked, this, &AccountView::OnThirdSectionActionClicked);
    addMainButton(stack, action);
    stack->addSpacing(10);
    // Main colours and width but normal weight, which sets it apart from the bold action button
    // above it.
    auto* back = button(QStringLiteral("ThirdSectionBackButton"), thirdBack, third, true, false);
    connect(back, &QPushButton::clicked, this, &AccountView::OnBackToSignInClicked);
    addMainButton(stack, back);
    ThirdSection->hide();

    auto* fourth = new QWidget;
    FourthSection = sectionFrame(QStringLiteral("FourthSection"), parent, fourth);
    // The same variable now points to the fourth section's column; an element added below this
    // line lands there and no longer in the third section.
    stack = ui::StackLayout::Of(fourth);
    addSectionTitle(stack, fourthTitle, fontSize20, true);
    addSectionText(stack, fourthText);
    FourthSectionEntry1 = entry(QStringLiteral("FourthSectionEntry1"), fourthEntry1Placeholder, fourth);
    addEntry(stack, FourthSectionEntry1);
    FourthSectionEntry2 = entry(QStringLiteral("FourthSectionEntry2"), fourthEntry2Placeholder, fourth);
    addEntry(stack, FourthSectionEntry2);
    FourthSectionEntry3 = entry(QStringLiteral("FourthSectionEntry3"), regDetail2Placeholder, fourth);
    addEntry(stack, FourthSectionEntry3);
    auto* close = button(QStringLiteral("FourthSectionCloseButton"), fourthClose, fourth, true);
    connect(close, &QPushButton::clicked, this, &AccountView::OnCloseFourthSectionClicked);
    addMainButton(stack, close);
    // The buttons of both sections are registered together, after the last of them exists.
    buttons << action << back << close;
    FourthSection->hide();
}

} // namespace penmark
