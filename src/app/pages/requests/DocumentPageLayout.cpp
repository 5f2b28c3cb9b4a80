// The root page's element tree and its orientation-dependent layout.
#include "app/pages/requests/DocumentPage.h"

#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/account/AccountView.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "platform/core/Error.h"
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/Binding.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/FlexLayout.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/StackLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace penmark {

namespace {

const QString defaultMessage = QStringLiteral("Signing requests open here when another application sends them.");
const QString infoTitle = QStringLiteral("Sign in");
const QString infoText = QStringLiteral("Sign in with your account to see your documents and to prepare "
                                        "signing requests.");
const QString itemsCaption = QStringLiteral("Prepared requests");

// The font sizes the orientations give the message and the information title.
constexpr double landscapeMessageSize = 22.0;
constexpr double landscapeInfoTitleSize = 35.0;
constexpr double portraitMessageSize = 13.0;
constexpr double portraitInfoTitleSize = 19.0;

// The header buttons' look: height 40 and margin (5, 10, 5, 10) around it.
constexpr int headerButtonHeight = 40;
// QMargins takes left, top, right, bottom: 5 on each side, 10 above and below.
const QMargins headerButtonMargin(5, 10, 5, 10);
constexpr int backButtonWidth = 120;

// A widget whose children stack in `orientation`.
QWidget* stack(const QString& name, QWidget* parent, Qt::Orientation orientation)
{
    // The layout is installed on the panel through its constructor, so callers keep only the
    // widget and get the layout back with ui::StackLayout::Of when they add children.
    auto* panel = NamedWidget<QWidget>(name, parent);
    new ui::StackLayout(orientation, panel);
    return panel;
}

// The look is a style sheet bound to the button's object name, so the name must be unique on the
// page and usable as a style sheet identifier. The caller still adds the button to a layout.
QPushButton* headerButton(const QString& name, QWidget* parent, const QString& caption)
{
    auto* button = NamedWidget<QPushButton>(name, parent);
    button->setText(caption);
    // The margin is part of the style sheet, so it lies inside the widget's own rectangle and not
    // between the widgets of the row. Any fixed size given to such a button must therefore include
    // it.
    const QString look = PageStyle::Background(Palette::HighlightColor) + PageStyle::TextColor(Palette::SurfaceColor) +
                         QStringLiteral("border: none; border-radius: 4px;") +
                         PageStyle::Margin(headerButtonMargin) + PageStyle::Padding(QMargins(10, 0, 10, 0));
    const QString disabled = PageStyle::Background(Palette::NormalColor) + PageStyle::TextColor(Palette::InkColor);
    // The disabled rule comes as a second selector and replaces only the two colours; border,
    // margin and padding stay those of the first rule, so the button keeps its shape when it is
    // disabled.
    button->setStyleSheet(QStringLiteral("#%1 { %2 } #%1:disabled { %3 }").arg(name, look, disabled));
    // 40 for the visible button plus 10 above and 10 below gives 60. With 40 alone, the margin
    // would leave only 20 for the visible part.
    button->setFixedHeight(headerButtonHeight + headerButtonMargin.top() + headerButtonMargin.bottom());
    PageStyle::SetFontSize(button, PageStyle::FontSizeK);
    PageStyle::SetBold(button);
    return button;
}

} // namespace

// Builds the whole tree once, from the outside in, and keeps in members those widgets that other
// methods change later. Within a stack the order of the AddWidget calls is the order on the
// screen. The account view and the document list are left out; the two make methods below append
// them to ContentPanel.
void DocumentPage::InitializeComponent()
{
    setObjectName(QStringLiteral("DocumentPage"));
    // BusyOverlay below is the page's only busy overlay.
    SetHasBuiltInBusyOverlay(false);
    // The handler uses ContentPanel, HeaderPanel and the labels without checking them, so they
    // must exist before the page has a size with unequal sides.
    connect(this, &ContentPage::SizeChanged, this, [this] { OnPageSizeChanged(); });

    // The root has no parent while it is being filled; SetContent hands it to the page at the end,
    // when the tree is complete.
    auto* rootGrid = NamedWidget<QWidget>(QStringLiteral("RootGrid"), nullptr);
    auto* rootLayout = new QGridLayout(rootGrid);
    rootLayout->setContentsMargins(0, 0, 0, 0);

    // ---- Main column: header, content, footer ----
    QWidget* mainColumn = stack(QStringLiteral("MainColumn"), rootGrid, Qt::Vertical);
    PageStyle::SetStyle(mainColumn, PageStyle::Background(Palette::PanelColor));
    rootLayout->addWidget(mainColumn, 0, 0);
    ui::StackLayout* columnLayout = ui::StackLayout::Of(mainColumn);

    auto* headerGrid = NamedWidget<QWidget>(QStringLiteral("HeaderGrid"), mainColumn);
    PageStyle::SetStyle(headerGrid, PageStyle::Background(Palette::SurfaceColor));
    auto* headerLayout = new QGridLayout(headerGrid);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    columnLayout->AddWidget(headerGrid);

    HeaderPanel = stack(QStringLiteral("HeaderPanel"), headerGrid, Qt::Vertical);
    // The panel spans the first two of the three columns defined below. Left alignment keeps it at
    // its preferred width instead of stretching it over both.
    headerLayout->addWidget(HeaderPanel, 0, 0, 1, 2, Qt::AlignLeft);
    ui::ApplyRowDefinitions(headerLayout, {PageStyle::LengthW5()});
    ui::ApplyColumnDefinitions(headerLayout, {PageStyle::LengthW2(), PageStyle::LengthW5(), PageStyle::LengthW5()});

    HeaderLabel = new ui::ElidedLabel(HeaderTitle, HeaderPanel);
    HeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    PageStyle::SetStyle(HeaderLabel, PageStyle::TextColor(Palette::AccentColor));
    HeaderLabel->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignUVertical);
    HeaderLabel->setContentsMargins(10, 10, 10, 10);
    PageStyle::SetFontSize(HeaderLabel, PageStyle::FontSizeH);
    PageStyle::SetBold(HeaderLabel);
    ui::StackLayout::Of(HeaderPanel)->AddWidget(HeaderLabel);

    // The header buttons side by side; on a page too narrow for all of them
    // the last ones go onto a second line.
    auto* buttonRow = NamedWidget<QWidget>(QStringLiteral("ButtonRow"), HeaderPanel);
    // Creation order does not place the buttons; the AddWidget calls further down do, and wrapping
    // follows that order too.
    auto* buttons = new ui::FlexLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->SetWrap(true);
    ui::StackLayout::Of(HeaderPanel)->AddWidget(buttonRow);
    NewRequestButton = headerButton(QStringLiteral("NewRequestButton"), buttonRow, NewRequestCaption);
    DocumentsButton = headerButton(QStringLiteral("DocumentsButton"), buttonRow, DocumentsCaption);
    BackButton = headerButton(QStringLiteral("BackButton"), buttonRow, BackCaption);
    // 120 for the visible button plus the side margins of 5 and 5 gives 130, by the same reckoning
    // as the height in headerButton.
    BackButton->setFixedWidth(backButtonWidth + headerButtonMargin.left() + headerButtonMargin.right());
    BackButton->hide();
    buttons->AddWidget(NewRequestButton);
    buttons->AddWidget(DocumentsButton);
    buttons->AddWidget(BackButton);
    // The page is the context object of these connections, so Qt drops them when the page is
    // destroyed and the captured pointer is not used after that.
    connect(NewRequestButton, &QPushButton::clicked, this, [this] { OnNewRequestClicked(); });
    connect(DocumentsButton, &QPushButton::clicked, this, [this] { OnDocumentsClicked(); });
    connect(BackButton, &QPushButton::clicked, this, [this] { OnBackClicked(); });

    auto* contentFrame = NamedWidget<QFrame>(QStringLiteral("ContentFrame"), mainColumn);
    contentFrame->setFrameShape(QFrame::NoFrame);
    auto* frameLayout = new QVBoxLayout(contentFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->AddWidget(contentFrame, PageStyle::OptionN, PageStyle::OptionE);

    auto* contentScroller = NamedWidget<QScrollArea>(QStringLiteral("ContentScroller"), contentFrame);
    contentScroller->setFrameShape(QFrame::NoFrame);
    // The scroller fits ContentPanel to the viewport's width, and the horizontal bar stays off.
    // Content wider than the page is therefore cut off rather than scrolled; only the height can
    // scroll.
    contentScroller->setWidgetResizable(true);
    contentScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentScroller->viewport()->setObjectName(QStringLiteral("ContentViewport"));
    // The viewport gets the same colour as ContentPanel, so no other background shows where the
    // content does not cover it.
    PageStyle::SetStyle(contentScroller->viewport(), PageStyle::Background(Palette::PanelColor));
    frameLayout->addWidget(contentScroller);

    // Made without a parent because setWidget below takes ownership. Its layout must already be
    // installed at that call, which stack() sees to; QScrollArea does not show a widget that gets
    // its layout later. The horizontal start matches what makeAccountPanel assumes before any
    // orientation was applied.
    ContentPanel = stack(QStringLiteral("ContentPanel"), nullptr, Qt::Horizontal);
    PageStyle::SetStyle(ContentPanel, PageStyle::Background(Palette::PanelColor));
    contentScroller->setWidget(ContentPanel);
    ui::StackLayout* contentLayout = ui::StackLayout::Of(ContentPanel);

    MessagePanel = stack(QStringLiteral("MessagePanel"), ContentPanel, Qt::Vertical);
    ui::StackLayout::Of(MessagePanel)->setContentsMargins(20, 5, 20, 5);
    contentLayout->AddWidget(MessagePanel, PageStyle::OptionL, PageStyle::OptionL);
    auto* messageGrid = NamedWidget<QWidget>(QStringLiteral("MessageGrid"), MessagePanel);
    auto* messageLayout = new QGridLayout(messageGrid);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    ui::StackLayout::Of(MessagePanel)->AddWidget(messageGrid);
    MessageLabel = PlainLabel(QStringLiteral("MessageLabel"), messageGrid, defaultMessage);
    MessageLabel->setContentsMargins(20, 20, 20, 20);
    MessageLabel->setAlignment(PageStyle::AlignUHorizontal | PageStyle::AlignUVertical);
    PageStyle::SetStyle(MessageLabel, PageStyle::TextColor(Palette::SurfaceColor));
    // This size holds only until the first orientation is applied; then the message gets 22 in
    // landscape or 13 in portrait.
    PageStyle::SetFontSize(MessageLabel, PageStyle::FontSizeA);
    messageLayout->addWidget(MessageLabel, 0, 0);

    InfoPanel = stack(QStringLiteral("InfoPanel"), ContentPanel, Qt::Vertical);
    PageStyle::SetStyle(InfoPanel, PageStyle::Background(Palette::PanelColor));
    ui::StackLayout::Of(InfoPanel)->setContentsMargins(0, 0, 0, 10);
    // The panel as a whole starts hidden. The orientation methods show and hide only the two
    // labels in it, so in landscape those appear only if the panel itself has been shown.
    InfoPanel->hide();
    // Above the sign-in, as high as its texts: the sign-in follows at once.
    contentLayout->AddWidget(InfoPanel, PageStyle::OptionL, PageStyle::OptionP);
    InfoTitleLabel = PlainLabel(QStringLiteral("InfoTitleLabel"), InfoPanel, infoTitle);
    InfoTitleLabel->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignUVertical);
    PageStyle::SetStyle(InfoTitleLabel, PageStyle::TextColor(Palette::SurfaceColor));
    PageStyle::SetFontSize(InfoTitleLabel, PageStyle::FontSizeI);
    PageStyle::SetBold(InfoTitleLabel);
    ui::StackLayout::Of(InfoPanel)->AddWidget(InfoTitleLabel, {}, PageStyle::OptionC);
    InfoTextLabel = PlainLabel(QStringLiteral("InfoTextLabel"), InfoPanel, infoText);
    InfoTextLabel->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignTVertical);
    PageStyle::SetStyle(InfoTextLabel, PageStyle::TextColor(Palette::SurfaceColor));
    PageStyle::SetFontSize(InfoTextLabel, PageStyle::FontSizeJ);
    PageStyle::SetBold(InfoTextLabel);
    ui::StackLayout::Of(InfoPanel)->AddWidget(InfoTextLabel, {}, PageStyle::OptionP);

    ItemsButton = NamedWidget<QPushButton>(QStringLiteral("ItemsButton"), ContentPanel);
    ItemsButton->setText(itemsCaption);
    ItemsButton->hide();
    contentLayout->AddWidget(ItemsButton);
    connect(ItemsButton, &QPushButton::clicked, this, [this] { OnItemsClicked(); });

    // AccountPanel and DocumentListPanel follow here, in that order, once
    // they are first used (makeAccountPanel, makeDocumentListPanel).

    FooterLabel = PlainLabel(QStringLiteral("FooterLabel"), mainColumn, QString(FooterPrefix));
    // The footer has a fixed height with room for one line, so wrapped text would be cut off.
    FooterLabel->setWordWrap(false);
    FooterLabel->setContentsMargins(20, 0, 0, 10);
    // Contents margins count towards the widget's height: 30 for the text and 10 for the bottom
    // margin.
    FooterLabel->setFixedHeight(30 + 10);
    PageStyle::SetStyle(FooterLabel, PageStyle::TextColor(Palette::SurfaceColor));
    PageStyle::SetBold(FooterLabel);
    columnLayout->AddWidget(FooterLabel);

    // ---- Busy overlay over everything ----
    BusyOverlay = new ui::Overlay(rootGrid);
    BusyOverlay->setObjectName(QStringLiteral("BusyOverlay"));
    // Alpha 0xAA is 170 of 255, about two thirds opaque: the page stays visible but dimmed behind
    // the busy frame.
    BusyOverlay->SetBackground(QColor(0, 0, 0, 0xAA));
    auto* overlayLayout = new ui::AbsoluteLayout(BusyOverlay);
    auto* busyFrame = NamedWidget<QFrame>(QStringLiteral("BusyFrame"), BusyOverlay);
    PageStyle::SetStyle(busyFrame, PageStyle::Background(QColor(0xAA, 0xAA, 0xAA)));
    // Only the position is a proportion, 0.5 on both axes. The size is left to the frame's
    // content, so a longer busy text widens the frame.
    overlayLayout->AddWidget(busyFrame, QRectF(0.5, 0.5, ui::AbsoluteLayout::AutoSize, ui::AbsoluteLayout::AutoSize),
                             ui::AbsoluteLayout::PositionProportional);
    QWidget* busyRow = stack(QStringLiteral("BusyRow"), busyFrame, Qt::Horizontal);
    auto* frameRow = new QVBoxLayout(busyFrame);
    frameRow->addWidget(busyRow);
    BusyIndicator = NamedWidget<QProgressBar>(QStringLiteral("BusyIndicator"), busyRow);
    // A maximum of 1 is the idle state that bindBusyOverlay reads and sets; the bar runs when the
    // maximum is 0.
    BusyIndicator->setRange(0, 1); // not running
    BusyIndicator->setTextVisible(false);
    BusyIndicator->setFixedWidth(120);
    ui::StackLayout::Of(busyRow)->AddWidget(BusyIndicator);
    QLabel* busyLabel = PlainLabel(QStringLiteral("BusyLabel"), busyRow, BusyText);
    busyLabel->setWordWrap(false);
    busyLabel->setContentsMargins(10, 0, 0, 0);
    ui::StackLayout::Of(busyRow)->AddWidget(busyLabel, PageStyle::OptionC, PageStyle::OptionC);

    // The handover comes last, after every part of the tree has been made.
    SetContent(rootGrid);
}

// Ties two things to the one IsBusy property: whether the overlay is shown and whether its bar
// moves. It must run after InitializeComponent, because it uses BusyOverlay and BusyIndicator.
void DocumentPage::bindBusyOverlay()
{
    // The getter may be called when the page is already gone; the guarded pointer is null then and
    // the answer is false.
    QPointer<DocumentPage> self = this;
    auto isBusy = [self] { return QVariant(self && self->IsBusy()); };

    ui::Binding::Create(ui::BindingSource{PropertyNotifier(), QStringLiteral("IsBusy"), isBusy, {}},
                        ui::BindingTarget::Shown(BusyOverlay));

    ui::BindingTarget running;
    // A local copy of the pointer lets the two functions below capture the bar alone and not the
    // page.
    QProgressBar* indicator = BusyIndicator;
    running.Object = indicator;
    // The state is read back from the range itself, so no extra flag is needed. Setting true gives
    // the range 0 to 0, which reads as true; setting false gives 0 to 1, which reads as false.
    running.Get = [indicator] { return QVariant(indicator->maximum() == 0); };
    // An empty range animates without end.
    running.Set = [indicator](const QVariant& value) { indicator->setRange(0, value.toBool() ? 0 : 1); };
    ui::Binding::Create(ui::BindingSource{PropertyNotifier(), QStringLiteral("IsBusy"), isBusy, {}},
                        std::move(running));
}

// ---- The views made on first use ------------------------------------------------------------

AccountView* DocumentPage::makeAccountPanel()
{
    // The view is made hidden, so creating it changes nothing on the screen until a caller shows
    // it.
    auto* view = NamedWidget<AccountView>(QStringLiteral("AccountPanel"), ContentPanel);
    view->hide();
    ui::StackLayout* content = ui::StackLayout::Of(ContentPanel);
    // The same options that applyLandscape and applyPortrait give an existing view. Without an
    // applied orientation the value is empty and counts as landscape, in line with the horizontal
    // start of ContentPanel.
    const ui::LayoutOptions across = laidOutInRows.value_or(true) ? PageStyle::OptionL : PageStyle::OptionV;
    content->AddWidget(view, across, PageStyle::OptionL);
    // The sign-in view comes before the document list: a list made earlier
    // moves back behind it.
    if (DocumentListView* list = DocumentListPanel.IfMade(); list && content->indexOf(list) >= 0) {
        content->insertItem(content->count() - 1, content->takeAt(content->indexOf(list)));
        content->SetHorizontalOptions(list, content->HorizontalOptions(list));
    }
    return view;
}

DocumentListView* DocumentPage::makeDocumentListPanel()
{
    // Appending puts the list at the end, so it lands behind an account view that already exists.
    // In the opposite order makeAccountPanel does the reordering.
    auto* view = NamedWidget<DocumentListView>(QStringLiteral("DocumentListPanel"), ContentPanel);
    view->hide();
    ui::StackLayout::Of(ContentPanel)->AddWidget(view, PageStyle::OptionE);
    // Before the first orientation there is nothing to pass on; the list then gets its layout from
    // applyLandscape or applyPortrait. Afterwards landscape is layout 1 and portrait is layout 0.
    if (laidOutInRows)
        view->SetLayout(*laidOutInRows ? 1 : 0);
    return view;
}

// ---- Orientation -----------------------------------------------------------------------------

void DocumentPage::OnPageSizeChanged()
{
    // A page that was never given a size has none yet.
    auto width = [this] { return testAttribute(Qt::WA_Resized) ? double(this->width()) : -1.0; };
    auto height = [this] { return testAttribute(Qt::WA_Resized) ? double(this->height()) : -1.0; };
    // 1280 by 800 is landscape, 390 by 844 is portrait. Equal sides match neither test and keep
    // the present layout; so does a page without a size, where both values are -1.
    if (width() > height())
        applyLandscape();
    if (width() < height())
        applyPortrait();
}

// Must set everything that applyPortrait sets, and the other way round, because a page can switch
// between the two at any time. A property handled in only one of them would keep the value of the
// previous orientation.
void DocumentPage::applyLandscape()
{
    ui::StackLayout* content = ui::StackLayout::Of(ContentPanel);
    content->SetOrientation(Qt::Horizontal);
    // Remembered for the views that do not exist yet: makeAccountPanel and makeDocumentListPanel
    // read it when they create theirs.
    laidOutInRows = true;
    // IfMade keeps a mere turn of the page from creating the list; a list made later takes its
    // layout from laidOutInRows.
    if (DocumentListView* list = DocumentListPanel.IfMade())
        list->SetLayout(1);
    PageStyle::SetFontSize(MessageLabel, landscapeMessageSize);
    PageStyle::SetFontSize(InfoTitleLabel, landscapeInfoTitleSize);
    InfoTitleLabel->show();
    InfoTextLabel->show();
    // Side by side, sharing the width.
    content->SetHorizontalOptions(InfoPanel, PageStyle::OptionL);
    if (AccountView* account = AccountPanel.IfMade())
        content->SetHorizontalOptions(account, PageStyle::OptionL);
    // The title and the button row stand beside each other here; in portrait the buttons go below
    // the title.
    ui::StackLayout::Of(HeaderPanel)->SetOrientation(Qt::Horizontal);
    // A separate list page follows the orientation of this page too, if there is one.
    if (LastDocumentListPage)
        LastDocumentListPage->SetLayout(1);
}

void DocumentPage::applyPortrait()
{
    ui::StackLayout* content = ui::StackLayout::Of(ContentPanel);
    content->SetOrientation(Qt::Vertical);
    laidOutInRows = false;
    // The texts give up their space to the views below. If the panel is visible, only its bottom
    // margin of 10 remains.
    InfoTitleLabel->hide();
    InfoTextLabel->hide();
    // Stacked: the information panel at the start, the sign-in across the width.
    content->SetHorizontalOptions(InfoPanel, PageStyle::OptionP);
    if (DocumentListView* list = DocumentListPanel.IfMade())
        list->SetLayout(0);
    PageStyle::SetFontSize(MessageLabel, portraitMessageSize);
    PageStyle::SetFontSize(InfoTitleLabel, portraitInfoTitleSize);
    if (AccountView* account = AccountPanel.IfMade())
        content->SetHorizontalOptions(account, PageStyle::OptionV);
    ui::StackLayout::Of(HeaderPanel)->SetOrientation(Qt::Vertical);
    if (LastDocumentListPage)
        LastDocumentListPage->SetLayout(0);
}

} // namespace penmark
