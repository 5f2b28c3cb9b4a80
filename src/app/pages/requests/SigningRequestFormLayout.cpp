// The signing-request form's element tree and its bindings.
#include "app/pages/requests/SigningRequestFormPage.h"

#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/requests/PersonCell.h"
#include "app/pages/requests/PersonListSource.h"
#include "app/viewmodels/SigningRequestFormViewModel.h"
#include "deployment/CommandRecordTexts.h"
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Frame.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace penmark {

namespace {

const QString instructionText = QStringLiteral("Choose the document to be signed.");
const QString chooseDocumentCaption = QStringLiteral("Choose document");
const QString cancelCaption = QStringLiteral("Cancel");
const QString closeCaption = QStringLiteral("Close");
const QString documentTabCaption = QStringLiteral("Document");
const QString dateTabCaption = QStringLiteral("Date");
const QString signersTabCaption = QStringLiteral("Signers");
const QString dateCaption = QStringLiteral("Date");
const QString firstOptionCaption = QStringLiteral("Sign in the given order");
const QString secondOptionCaption = QStringLiteral("Sign in any order");
const QString entry1Placeholder = QStringLiteral("Name");
const QString entry2Placeholder = QStringLiteral("E-mail address (required)");
const QString entry3Placeholder = QStringLiteral("Phone number");
const QString saveCaption = QStringLiteral("Save");
// The page caption is also the form message's first text.
const QString pageCaption = QStringLiteral("Page");
const QString sendCaption = QStringLiteral("Send request");
const QString clearSlotCaption = QStringLiteral("Remove");
const QString newPersonCaption = QStringLiteral("New person");
const QString searchPlaceholder = QStringLiteral("Search persons");
const QString searchCaption = QStringLiteral("Search");

// The preview's area and the band of the slot buttons over it.
const QRectF previewBounds(0, 0, 300, 520);
// Spans the preview's full width from Y 350 to 400. The two slot buttons in it, 130 wide each,
// take 260 of the 300 and leave 40 free.
const QRectF slotBandBounds(0, 350, 300, 50);

// Makes a panel with a stack layout of its own. Being a child of the parent does not place it
// there: the caller still passes it to add() or to a SetContent. An invalid colour, such as
// QColor(), sets no background, so the parent's shows through.
QWidget* stack(const QString& name, QWidget* parent, Qt::Orientation orientation, const QColor& background,
               int padding)
{
    auto* panel = NamedWidget<QWidget>(name, parent);
    auto* layout = new ui::StackLayout(orientation, panel);
    layout->setContentsMargins(padding, padding, padding, padding);
    if (background.isValid())
        PageStyle::SetStyle(panel, PageStyle::Background(background));
    return panel;
}

// The parent must be a panel whose layout is a ui::StackLayout, as stack() makes it; grids take
// their widgets directly. The order of the calls is the order on the page, also for sections that
// start hidden.
void add(QWidget* parent, QWidget* child, ui::LayoutOptions horizontal = {}, ui::LayoutOptions vertical = {})
{
    ui::StackLayout::Of(parent)->AddWidget(child, horizontal, vertical);
}

QLabel* label(const QString& name, QWidget* parent, const QString& text, double fontSize, bool bold,
              const QColor& color, const QMargins& margins)
{
    auto* created = PlainLabel(name, parent, text);
    created->setContentsMargins(margins);
    PageStyle::SetFontSize(created, fontSize);
    if (bold)
        PageStyle::SetBold(created);
    PageStyle::SetStyle(created, PageStyle::TextColor(color));
    return created;
}

// How a button looks: its colours, its corner, its margin and padding, the
// size it asks for (-1: its own) and its font (size 0: the default).
struct ButtonLook
{
    QColor Background = Palette::HighlightColor;
    int Radius = 4;
    QMargins Margin;
    QMargins Padding;
    // Width and height leave out the margin, which button() adds: a width of 50 with margins of 5
    // on both sides gives a widget 60 wide.
    int Width = -1;
    int Height = -1;
    double FontSize = 0;
    bool Bold = true;
};

QPushButton* button(const QString& name, QWidget* parent, const QString& caption, const ButtonLook& look)
{
    auto* created = NamedWidget<QPushButton>(name, parent);
    created->setText(caption);
    const QString normal = PageStyle::Background(look.Background) + PageStyle::TextColor(Palette::SurfaceColor) +
                           QStringLiteral("border: none; border-radius: %1px;").arg(look.Radius) +
                           PageStyle::Margin(look.Margin) + PageStyle::Padding(look.Padding);
    // Replaces only the two colours. Border, corner, margin and padding still come from the first
    // rule, so a disabled button keeps its shape.
    const QString disabled = PageStyle::Background(Palette::NormalColor) + PageStyle::TextColor(Palette::InkColor);
    created->setAttribute(Qt::WA_StyledBackground);
    // Both rules select by object name, so they apply to this button and not to children with
    // other names. The multi-argument arg() fills the places in one pass, so a percent sign inside
    // a style is not taken for another place.
    created->setStyleSheet(QStringLiteral("#%1 { %2 } #%1:disabled { %3 }").arg(name, normal, disabled));
    // The margin lies inside the widget, so it is added to the size asked for.
    if (look.Width >= 0)
        created->setFixedWidth(look.Width + look.Margin.left() + look.Margin.right());
    if (look.Height >= 0)
        created->setFixedHeight(look.Height + look.Margin.top() + look.Margin.bottom());
    if (look.FontSize > 0)
        PageStyle::SetFontSize(created, look.FontSize);
    if (look.Bold)
        PageStyle::SetBold(created);
    return created;
}

QLineEdit* entry(const QString& name, QWidget* parent, const QString& placeholder, const QMargins& margin)
{
    auto* created = NamedWidget<QLineEdit>(name, parent);
    created->setPlaceholderText(placeholder);
    PageStyle::SetStyle(created, PageStyle::Background(Palette::EntryColor) + PageStyle::Margin(margin) +
                                     PageStyle::TextColor(Palette::InkColor));
    return created;
}

// A frame without shadow or background; its margin is part of its padding.
ui::Frame* frame(const QString& name, QWidget* parent, const QMargins& padding)
{
    auto* created = NamedWidget<ui::Frame>(name, parent);
    created->setFrameShape(QFrame::NoFrame);
    created->SetPadding(padding);
    return created;
}

// A frame with a background and rounded corners.
ui::Frame* card(const QString& name, QWidget* parent, const QMargins& padding)
{
    ui::Frame* created = frame(name, parent, padding);
    created->setAttribute(Qt::WA_StyledBackground);
    // The selector keeps the background and the corners on the card itself; a rule without it
    // would pass them on to the labels and entries inside.
    created->setStyleSheet(QStringLiteral("#%1 { %2 border-radius: 5px; }")
                               .arg(name, PageStyle::Background(Palette::SurfaceColor)));
    return created;
}

// Becomes the owner's layout at once and drops the outer margins, so the cells reach the owner's
// edges. A negative spacing keeps the style's default gap, while 0 would close it.
QGridLayout* grid(QWidget* owner, int spacing)
{
    auto* layout = new QGridLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Builds the element tree section by section, in the order in which the sections stand below each
// other. At the start the tab bar and the document section are shown; the message bar, the date
// section, the new-person form, the signer section and the person picker are hidden. It has to run
// before bindViewModel, which binds to the tab buttons, the date picker and the person list made
// here. The connections use the page as their context, so they end with it.
void SigningRequestFormPage::InitializeComponent()
{
    setObjectName(QStringLiteral("SigningRequestFormPage"));
    QWidget* root = stack(QStringLiteral("RootStack"), nullptr, Qt::Vertical, Palette::AccentColor, 0);

    // ---- Message bar ----
    MessageBar = stack(QStringLiteral("MessageBar"), root, Qt::Horizontal, Palette::HeaderColor, 0);
    MessageBar->hide();
    add(root, MessageBar);
    auto* messageGrid = NamedWidget<QWidget>(QStringLiteral("MessageGrid"), MessageBar);
    add(MessageBar, messageGrid, PageStyle::OptionE);
    QGridLayout* messageLayout = grid(messageGrid, -1);
    MessageBarLabel = label(QStringLiteral("MessageBarLabel"), messageGrid, QString(), PageStyle::FontSizeS, false,
                            Palette::SecondaryColor, QMargins(5, 5, 5, 5));
    MessageBarLabel->setMinimumHeight(60);
    messageLayout->addWidget(MessageBarLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    ButtonLook closeLook;
    closeLook.Background = Palette::SecondaryColor;
    closeLook.Margin = QMargins(5, 5, 5, 5);
    closeLook.Width = 50;
    closeLook.Bold = false;
    auto* closeButton = button(QStringLiteral("MessageCloseButton"), messageGrid, closeCaption, closeLook);
    messageLayout->addWidget(closeButton, 0, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    ui::ApplyColumnDefinitions(messageLayout, {PageStyle::LengthW1(), PageStyle::LengthW2()});
    ui::ApplyRowDefinitions(messageLayout, {PageStyle::LengthW5()});
    connect(closeButton, &QPushButton::clicked, this, [this] { OnCloseMessageClicked(); });

    // ---- Tab bar ----
    auto* tabBar = NamedWidget<QWidget>(QStringLiteral("TabBar"), root);
    add(root, tabBar);
    QGridLayout* tabLayout = grid(tabBar, -1);
    // Replaces the zero margins that grid() has set, so it has to follow that call; it keeps 40
    // free above the tabs.
    tabLayout->setContentsMargins(0, 40, 0, 0);
    tabLayout->setHorizontalSpacing(0);
    ButtonLook tabLook;
    tabLook.Height = 35;
    tabLook.Radius = 0;
    tabLook.Bold = false;
    DocumentTabButton = button(QStringLiteral("DocumentTabButton"), tabBar, documentTabCaption, tabLook);
    DateTabButton = button(QStringLiteral("DateTabButton"), tabBar, dateTabCaption, tabLook);
    SignersTabButton = button(QStringLiteral("SignersTabButton"), tabBar, signersTabCaption, tabLook);
    // This replaces the style sheet from button(), its disabled rule included, so from here on the
    // tab's colours come from colourTab. The height of 35 stays, because it is set on the widget
    // and not in the sheet.
    colourTab(DocumentTabButton, true);
    colourTab(DateTabButton, false);
    colourTab(SignersTabButton, false);
    tabLayout->addWidget(DocumentTabButton, 0, 0);
    tabLayout->addWidget(DateTabButton, 0, 1);
    tabLayout->addWidget(SignersTabButton, 0, 2);
    ui::ApplyColumnDefinitions(tabLayout, {PageStyle::LengthW2(), PageStyle::LengthW2(), PageStyle::LengthW2()});
    ui::ApplyRowDefinitions(tabLayout, {PageStyle::LengthW5(), PageStyle::LengthW5()});
    connect(DocumentTabButton, &QPushButton::clicked, this, [this] { OnDocumentTabClicked(); });
    connect(DateTabButton, &QPushButton::clicked, this, [this] { OnDateTabClicked(); });
    connect(SignersTabButton, &QPushButton::clicked, this, [this] { OnSignersTabClicked(); });

    // ---- Document section ----
    DocumentSection = stack(QStringLiteral("DocumentSection"), root, Qt::Vertical, Palette::SectionColor, 0);
    add(root, DocumentSection, {}, PageStyle::OptionP);
    add(DocumentSection,
        label(QStringLiteral("InstructionLabel"), DocumentSection, instructionText, 20, true, Palette::InkColor,
              QMargins(20, 0, 0, 0)),
        {}, PageStyle::OptionQ);
    ui::Frame* documentFrame = frame(QStringLiteral("DocumentActionsFrame"), DocumentSection, QMargins(20, 5, 0, 0));
    add(DocumentSection, documentFrame, PageStyle::OptionR);
    QWidget* documentActions = stack(QStringLiteral("DocumentActions"), documentFrame, Qt::Horizontal, QColor(), 0);
    documentFrame->SetContent(documentActions);
    ButtonLook actionLook;
    actionLook.Margin = QMargins(5, 10, 5, 10);
    actionLook.Padding = QMargins(10, 0, 10, 0);
    actionLook.Height = 40;
    actionLook.FontSize = PageStyle::FontSizeK;
    ChooseDocumentButton =
        button(QStringLiteral("ChooseDocumentButton"), documentActions, chooseDocumentCaption, actionLook);
    // Each button reads the look when it is made, so changing it now affects the second button
    // alone: its left margin grows from 5 to 15, which sets it apart from the first, and its other
    // values stay.
    actionLook.Margin = QMargins(15, 10, 5, 10);
    CloseFormButton = button(QStringLiteral("CloseFormButton"), documentActions, cancelCaption, actionLook);
    add(documentActions, ChooseDocumentButton, PageStyle::OptionP);
    add(documentActions, CloseFormButton, PageStyle::OptionP);
    connect(ChooseDocumentButton, &QPushButton::clicked, this, [this] { OnChooseDocumentClicked(); });
    connect(CloseFormButton, &QPushButton::clicked, this, [this] { OnCloseFormClicked(); });

    // ---- Date section ----
    DateSection = stack(QStringLiteral("DateSection"), root, Qt::Vertical, Palette::SectionColor, 10);
    DateSection->hide();
    add(root, DateSection, {}, PageStyle::OptionP);
    DocumentNameLabel = label(QStringLiteral("DocumentNameLabel"), DateSection, NoDocumentText, 20, true,
                              Palette::InkColor, QMargins());
    add(DateSection, DocumentNameLabel);
    add(DateSection, label(QStringLiteral("DateCaptionLabel"), DateSection, dateCaption, PageStyle::FontSizeG, false,
                           Palette::InkColor, QMargins(0, 20, 0, 0)));
    DueDatePicker = NamedWidget<QDateEdit>(QStringLiteral("DueDatePicker"), DateSection);
    DueDatePicker->setDisplayFormat(deployment::records::DateFormat2);
    DueDatePicker->setCalendarPopup(true);
    PageStyle::SetStyle(DueDatePicker, PageStyle::Margin(QMargins(0, 10, 0, 20)));
    add(DateSection, DueDatePicker, PageStyle::OptionP);
    // dateChanged is emitted for changes made by code too, such as the binding writing the model's
    // date into the picker, so OnDateSelected must not take the call as proof of a user's choice.
    connect(DueDatePicker, &QDateEdit::dateChanged, this, [this] { OnDateSelected(); });
    FirstOptionButton = NamedWidget<QRadioButton>(QStringLiteral("FirstOptionButton"), DateSection);
    FirstOptionButton->setText(firstOptionCaption);
    FirstOptionButton->setContentsMargins(5, 5, 0, 0);
    auto* secondOption = NamedWidget<QRadioButton>(QStringLiteral("SecondOptionButton"), DateSection);
    secondOption->setText(secondOptionCaption);
    secondOption->setContentsMargins(5, 5, 0, 0);
    // Radio buttons with the same parent exclude each other, so checking this one leaves
    // FirstOptionButton off, and that button's state alone tells the choice. Therefore only the
    // first is kept in a member. Moving one of them to another parent would end the exclusion.
    secondOption->setChecked(true);
    add(DateSection, FirstOptionButton, PageStyle::OptionP, PageStyle::OptionQ);
    add(DateSection, secondOption, PageStyle::OptionP, PageStyle::OptionC);

    // ---- New-person form ----
    PersonFormSection = stack(QStringLiteral("PersonFormSection"), root, Qt::Vertical, Palette::AccentColor, 10);
    PersonFormSection->hide();
    add(root, PersonFormSection, {}, PageStyle::OptionP);
    ui::Frame* formCard = card(QStringLiteral("PersonFormFrame"), PersonFormSection, QMargins(15, 15, 15, 15));
    add(PersonFormSection, formCard);
    QWidget* formFields = stack(QStringLiteral("PersonFormFields"), formCard, Qt::Vertical, QColor(), 0);
    formCard->SetContent(formFields);
    const QMargins entryMargin(0, 0, 0, 10);
    PersonEntry1 = entry(QStringLiteral("PersonEntry1"), formFields, entry1Placeholder, entryMargin);
    PersonEntry2 = entry(QStringLiteral("PersonEntry2"), formFields, entry2Placeholder, entryMargin);
    PersonEntry3 = entry(QStringLiteral("PersonEntry3"), formFields, entry3Placeholder, entryMargin);
    for (QLineEdit* field : {PersonEntry1, PersonEntry2, PersonEntry3}) {
        field->setMinimumWidth(50);
        add(formFields, field);
    }
    auto* formButtons = NamedWidget<QWidget>(QStringLiteral("PersonFormButtons"), formFields);
    PageStyle::SetStyle(formButtons, PageStyle::Background(Palette::SurfaceColor));
    formButtons->setFixedHeight(40);
    add(formFields, formButtons, PageStyle::OptionE);
    QGridLayout* formButtonLayout = grid(formButtons, -1);
    ButtonLook formLook;
    formLook.Background = Palette::SecondaryColor;
    formLook.Width = 150;
    formLook.Height = 30;
    auto* formCancel = button(QStringLiteral("PersonFormCancelButton"), formButtons, cancelCaption, formLook);
    // Only the colour changes for the second button; both stay 150 wide and 30 high, which leaves
    // 10 of the row's fixed 40.
    formLook.Background = Palette::HighlightColor;
    auto* formSave = button(QStringLiteral("PersonFormSaveButton"), formButtons, saveCaption, formLook);
    formButtonLayout->addWidget(formCancel, 0, 0, Qt::AlignHCenter);
    formButtonLayout->addWidget(formSave, 0, 1, Qt::AlignHCenter);
    ui::ApplyColumnDefinitions(formButtonLayout, {PageStyle::LengthW2(), PageStyle::LengthW2()});
    connect(formCancel, &QPushButton::clicked, this, [this] { OnCancelPersonFormClicked(); });
    connect(formSave, &QPushButton::clicked, this, [this] { OnSubmitClicked(); });
    // A card of its own below the form card, so the message can be shown and hidden without
    // touching the fields.
    PersonFormMessageFrame = card(QStringLiteral("PersonFormMessageFrame"), PersonFormSection,
                                  QMargins(15, 15, 15, 15));
    PersonFormMessageFrame->hide();
    add(PersonFormSection, PersonFormMessageFrame);
    PersonFormMessageLabel = label(QStringLiteral("PersonFormMessageLabel"), PersonFormMessageFrame, pageCaption,
                                   PageStyle::FontSizeC, true, Palette::SecondaryColor, QMargins(20, 0, 0, 0));
    PersonFormMessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PersonFormMessageFrame->SetContent(PersonFormMessageLabel);

    // ---- Signer section ----
    SignerSection = stack(QStringLiteral("SignerSection"), root, Qt::Vertical, Palette::SectionColor, 0);
    SignerSection->hide();
    add(root, SignerSection);
    ui::Frame* pageFrame = frame(QStringLiteral("PageFrame"), SignerSection, QMargins(0, 10, 0, 0));
    add(SignerSection, pageFrame);
    QWidget* pageRow = stack(QStringLiteral("PageRow"), pageFrame, Qt::Horizontal, QColor(), 0);
    pageFrame->SetContent(pageRow);
    add(pageRow,
        label(QStringLiteral("PageCaptionLabel"), pageRow, pageCaption, PageStyle::FontSizeC, true, Palette::InkColor,
              QMargins(20, 0, 0, 0)),
        {}, PageStyle::OptionQ);
    PageNumberEntry = entry(QStringLiteral("PageNumberEntry"), pageRow, QString(), QMargins());
    // Matches the page that SigningRequestBuilder::PageNumber falls back to when the text is no
    // page number.
    PageNumberEntry->setText(QStringLiteral("1"));
    PageNumberEntry->setFixedWidth(50);
    // Lets eventFilter notice when the focus leaves the entry, so the page number is handled once
    // the editing is over and not at each key.
    PageNumberEntry->installEventFilter(this);
    add(pageRow, PageNumberEntry, PageStyle::OptionP, PageStyle::OptionQ);
    ButtonLook sendLook;
    sendLook.Width = 150;
    sendLook.Height = 30;
    sendLook.FontSize = PageStyle::FontSizeJ;
    SendRequestButton = button(QStringLiteral("SendRequestButton"), pageRow, sendCaption, sendLook);
    add(pageRow, SendRequestButton, PageStyle::OptionQ, PageStyle::OptionQ);
    connect(SendRequestButton, &QPushButton::clicked, this, [this] { SendSigningRequest(); });
    NoDocumentLabel = label(QStringLiteral("NoDocumentLabel"), SignerSection, NoDocumentText, 20, true,
                            Palette::InkColor, QMargins(20, 0, 0, 0));
    add(SignerSection, NoDocumentLabel, {}, PageStyle::OptionQ);

    auto* previewArea = NamedWidget<QWidget>(QStringLiteral("PreviewArea"), SignerSection);
    auto* previewLayout = new ui::AbsoluteLayout(previewArea);
    add(SignerSection, previewArea, PageStyle::OptionP);
    PagePreviewImage = NamedWidget<QLabel>(QStringLiteral("PagePreviewImage"), previewArea);
    PagePreviewImage->setAlignment(Qt::AlignCenter);
    previewLayout->AddWidget(PagePreviewImage, previewBounds);
    // Made after the preview image under the same parent, so Qt stacks it above; in the reverse
    // order the image would lie over the slot buttons.
    auto* slotBand = NamedWidget<QWidget>(QStringLiteral("SlotBand"), previewArea);
    previewLayout->AddWidget(slotBand, slotBandBounds);
    QGridLayout* slotLayout = grid(slotBand, -1);
    ButtonLook slotLook;
    slotLook.Width = 130;
    slotLook.Height = 40;
    slotLook.FontSize = PageStyle::FontSizeK;
    slotLook.Bold = false;
    SignerSlot1Button = button(QStringLiteral("SignerSlot1Button"), slotBand, Slot1Caption, slotLook);
    SignerSlot2Button = button(QStringLiteral("SignerSlot2Button"), slotBand, Slot2Caption, slotLook);
    slotLayout->addWidget(SignerSlot1Button, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    slotLayout->addWidget(SignerSlot2Button, 0, 1, Qt::AlignHCenter | Qt::AlignVCenter);
    ui::ApplyColumnDefinitions(slotLayout, {PageStyle::LengthW2(), PageStyle::LengthW2()});
    ui::ApplyRowDefinitions(slotLayout, {PageStyle::LengthW2()});
    connect(SignerSlot1Button, &QPushButton::clicked, this, [this] { OnSignerSlot1Clicked(); });
    connect(SignerSlot2Button, &QPushButton::clicked, this, [this] { OnSignerSlot2Clicked(); });

    // ---- Person picker ----
    PersonPickerSection = stack(QStringLiteral("PersonPickerSection"), root, Qt::Vertical, Palette::SectionColor, 0);
    PersonPickerSection->hide();
    // The picker takes the page's height below the tabs, its list the
    // height the buttons and the search row leave.
    add(root, PersonPickerSection, {}, PageStyle::OptionL);
    ButtonLook pickerLook;
    pickerLook.Background = Palette::SecondaryColor;
    pickerLook.Width = 200;
    pickerLook.Height = 40;
    // The frame is kept in a member and the button is not: hiding the frame takes its padding of 5
    // away along with the button.
    ClearSlotFrame = frame(QStringLiteral("ClearSlotFrame"), PersonPickerSection, QMargins(5, 5, 5, 5));
    auto* clearButton = button(QStringLiteral("ClearSlotButton"), ClearSlotFrame, clearSlotCaption, pickerLook);
    ClearSlotFrame->SetContent(clearButton);
    add(PersonPickerSection, ClearSlotFrame, PageStyle::OptionP);
    connect(clearButton, &QPushButton::clicked, this, [this] { OnClearSlotClicked(); });
    pickerLook.Background = Palette::HighlightColor;
    NewPersonFrame = frame(QStringLiteral("NewPersonFrame"), PersonPickerSection, QMargins(5, 5, 5, 5));
    auto* newPersonButton = button(QStringLiteral("NewPersonButton"), NewPersonFrame, newPersonCaption, pickerLook);
    NewPersonFrame->SetContent(newPersonButton);
    add(PersonPickerSection, NewPersonFrame, PageStyle::OptionP);
    connect(newPersonButton, &QPushButton::clicked, this, [this] { OnNewPersonClicked(); });

    ui::Frame* searchFrame = frame(QStringLiteral("SearchFrame"), PersonPickerSection, QMargins(5, 5, 5, 5));
    add(PersonPickerSection, searchFrame, {}, PageStyle::OptionQ);
    auto* searchRow = NamedWidget<QWidget>(QStringLiteral("SearchRow"), searchFrame);
    searchFrame->SetContent(searchRow);
    QGridLayout* searchLayout = grid(searchRow, -1);
    PersonSearchEntry = entry(QStringLiteral("PersonSearchEntry"), searchRow, searchPlaceholder,
                              QMargins(10, 10, 10, 10));
    searchLayout->addWidget(PersonSearchEntry, 0, 0);
    ButtonLook searchLook;
    // Padding lies inside the visible button, around the caption; the entry beside it has a margin
    // instead, which lies outside its background.
    searchLook.Padding = QMargins(10, 10, 10, 10);
    searchLook.Bold = false;
    PersonSearchButton = button(QStringLiteral("PersonSearchButton"), searchRow, searchCaption, searchLook);
    PersonSearchButton->setMinimumHeight(20);
    searchLayout->addWidget(PersonSearchButton, 0, 1);
    ui::ApplyColumnDefinitions(searchLayout, {PageStyle::LengthW2(), ui::GridLength::Absolute(100)});
    connect(PersonSearchButton, &QPushButton::clicked, this, [this] { LoadPersons(); });

    auto* personScroll = NamedWidget<QScrollArea>(QStringLiteral("PersonScroll"), PersonPickerSection);
    // Lets the scroll area fit the holder to its viewport; otherwise the holder would keep its own
    // size and the cells would not follow the page's width.
    personScroll->setWidgetResizable(true);
    personScroll->setFrameShape(QFrame::NoFrame);
    add(PersonPickerSection, personScroll, {}, PageStyle::OptionL);
    // Made without a parent, like the holder; the holder's layout takes the list in and the scroll
    // area takes the holder, which gives both an owner.
    PersonListView = NamedWidget<ui::ListView>(QStringLiteral("PersonListView"), nullptr);
    // Makes the cell for an item. The page pointer captured here and in the inner callback stays
    // valid because the list lies in the page's own widget tree. The inner callback receives the
    // cell's button, from which the item can be found.
    PersonListView->SetItemTemplate([this](const std::shared_ptr<QObject>& item, QWidget* parent) {
        return PersonCell::Create(item, parent, [this](QObject* sender) { OnPersonSelected(sender); });
    });
    auto* listHolder = NamedWidget<QWidget>(QStringLiteral("PersonListHolder"), nullptr);
    auto* holderLayout = new ui::StackLayout(Qt::Vertical, listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->AddWidget(PersonListView);
    // QScrollArea expects the widget's layout to be in place before setWidget, so this follows the
    // filling of the holder.
    personScroll->setWidget(listHolder);
    setListHeight(0);

    // Comes last, when the tree is complete; until then root has no parent.
    SetContent(root);
}

// Colours one tab only; whoever selects a tab must call this for the others too, as
// InitializeComponent does with one true and two false. The whole sheet is written anew each time,
// so nothing of the former state remains, and the selector needs the tab's object name.
void SigningRequestFormPage::colourTab(QPushButton* tab, bool selected)
{
    const QColor background = selected ? Palette::HighlightColor : Palette::NormalColor;
    // Keeps the colour as a plain value next to the style sheet, where it can be read back without
    // parsing the sheet.
    tab->setProperty("background", background);
    tab->setStyleSheet(QStringLiteral("#%1 { %2 %3 border: none; border-radius: 0px; margin: 0px; padding: 0px; }")
                           .arg(tab->objectName(), PageStyle::Background(background),
                                PageStyle::TextColor(Palette::TextOn(background))));
}

// Ties the page to the view model that is set at the time of the call. The bindings hold that
// model's pointer, so it must not be null and must outlive them, and a later model needs a call of
// its own. The widgets must exist already.
void SigningRequestFormPage::bindViewModel()
{
    SigningRequestFormViewModel* model = ViewModel;
    // The empty last field is the setter: the flag is only read, and one change shows or hides the
    // four widgets together.
    ui::BindingSource enabling{model, QStringLiteral("Flag1"), [model] { return QVariant(model->Flag1()); }, {}};
    for (QWidget* widget : {static_cast<QWidget*>(DocumentTabButton), static_cast<QWidget*>(DateTabButton),
                            static_cast<QWidget*>(SignersTabButton), static_cast<QWidget*>(SendRequestButton)})
        ui::Binding::Create(enabling, ui::BindingTarget::Shown(widget));

    ui::BindingSource date{model, QStringLiteral("Date"), [model] { return QVariant(model->Date()); },
                           [model](const QVariant& value) { model->SetDate(value.toDateTime()); }};
    // The model holds a date with a time, the picker only a date. 14 March 15:30 appears as 14
    // March, and a choice of 15 March is written back as 15 March 00:00 local time, so the time of
    // day is lost on the way back.
    ui::BindingConverter dateOnly{[](const QVariant& value) { return QVariant(value.toDateTime().date()); },
                                  [](const QVariant& value) { return QVariant(QDateTime(value.toDate(), QTime(0, 0))); }};
    ui::Binding::Create(date, ui::BindingTarget::Property(DueDatePicker, "date"), ui::BindingMode::TwoWay, dateOnly);

    // A new person collection replaces the list's source; the list reads
    // the persons through it.
    ui::BindingSource persons{model, QStringLiteral("Persons"),
                              [model] { return QVariant::fromValue(static_cast<void*>(model->Persons().get())); }, {}};
    ui::BindingTarget listSource;
    listSource.Object = PersonListView;
    listSource.Get = [] { return QVariant(); };
    // The value passed is the collection's bare address, enough to tell one collection from
    // another but owning nothing. rebindPersons does without it and fetches the shared pointer
    // from the view model, which keeps the collection alive.
    listSource.Set = [this](const QVariant&) { rebindPersons(); };
    ui::Binding::Create(persons, listSource);

    // The selection crosses without a converter, so the model gets the list's own item and not a
    // person record; PersonListSource::PersonOf leads from one to the other.
    ui::Binding::TwoWay(
        model, QStringLiteral("SelectedPerson"), [model] { return model->SelectedPerson(); },
        [model](const QVariant& value) { model->SetSelectedPerson(value); }, PersonListView, "SelectedItem");
}

// Runs when the view model offers another collection; changes inside the same collection are
// handled by PersonListSource itself. Without a view model the new source has no persons and
// counts 0.
void SigningRequestFormPage::rebindPersons()
{
    PersonListSource* previous = m_personSource;
    m_personSource = new PersonListSource(ViewModel ? ViewModel->Persons() : nullptr, this);
    PersonListView->SetItemsSource(m_personSource);
    // Released only after the view has the new source, since the view would otherwise be left with
    // a deleted object. deleteLater waits for the event loop, so a signal of the old source that
    // is still being delivered can end first.
    if (previous)
        previous->deleteLater();
}

bool SigningRequestFormPage::eventFilter(QObject* watched, QEvent* event)
{
    // FocusOut also arrives when the window loses activation, so OnPageNumberChanged may run with
    // the text unchanged. It runs before the entry itself has handled the event.
    if (watched == PageNumberEntry && event->type() == QEvent::FocusOut)
        OnPageNumberChanged();
    // The base class decides whether the event goes on; swallowing it here would keep the entry
    // from noticing that it lost the focus.
    return ui::ContentPage::eventFilter(watched, event);
}

} // namespace penmark
