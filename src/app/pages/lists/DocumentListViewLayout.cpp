// The element tree of the embedded document list and its tab colours.
#include "app/pages/lists/DocumentListView.h"

#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/lists/CellParts.h"
#include "app/pages/lists/DocumentTemplates.h"
#include "app/pages/requests/DocumentPage.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace penmark {

namespace {

const QString pageSizeCaption = QStringLiteral("Per page");
const QString previousCaption = QStringLiteral("<");
const QString nextCaption = QStringLiteral(">");
const QString searchPlaceholder = QStringLiteral("Search documents");
// Shared with the search of persons on the signing-request form.
const QString searchCaption = QStringLiteral("Search");

constexpr int tabHeight = 35;
constexpr int tabWidth = 120;
constexpr int pagingButtonHeight = 20;
constexpr int pagingButtonWidth = 35;
constexpr int searchRowHeight = 40;
constexpr int searchEntryWidth = 240;

// Makes a named panel with a StackLayout already installed and no margins, so callers can fetch
// that layout again through StackLayout::Of. The parent given here does not place the panel: the
// caller still has to add it to a layout.
QWidget* stack(const QString& name, QWidget* parent, Qt::Orientation orientation)
{
    auto* panel = NamedWidget<QWidget>(name, parent);
    auto* layout = new ui::StackLayout(orientation, panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

QLabel* label(const QString& name, QWidget* parent, const QString& text, double fontSize)
{
    auto* created = PlainLabel(name, parent, text, false);
    PageStyle::SetFontSize(created, fontSize);
    return created;
}

// Builds the look from two rules keyed on the object name, so the name in the sheet and the
// widget's own name have to match. `extra` goes at the end of the normal rule, where it can add to
// or override what comes before it. The :disabled rule replaces just the two colours, so border,
// radius and padding stay the same while a command runs. With radius 4 the normal rule holds
// "border-radius: 4px;".
QPushButton* filledButton(const QString& name, QWidget* parent, const QString& caption, int radius,
                          const QString& extra = QString())
{
    auto* button = NamedWidget<QPushButton>(name, parent);
    button->setText(caption);
    const QString look = PageStyle::Background(Palette::HighlightColor) + PageStyle::TextColor(Palette::SurfaceColor) +
                         QStringLiteral("border: none; border-radius: %1px;").arg(radius) + extra;
    const QString disabled = PageStyle::Background(Palette::NormalColor) + PageStyle::TextColor(Palette::InkColor);
    button->setStyleSheet(QStringLiteral("#%1 { %2 } #%1:disabled { %3 }").arg(name, look, disabled));
    PageStyle::SetBold(button);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

ui::ListView* list(const QString& name, QWidget* parent)
{
    auto* created = NamedWidget<ui::ListView>(name, parent);
    // No scroll bar is needed because SetLayout makes the list tall enough for its documents; a
    // list left shorter than its rows would cut them off without a visible sign.
    created->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    created->setStyleSheet(cells::CellSheet());
    // Hidden explicitly, so that showing the view does not bring up an empty list before a query
    // has answered.
    created->hide();
    return created;
}

} // namespace

// Creates the widgets behind the public pointers, which are null until this has run, and wires
// their signals. The order of the root->AddWidget calls is the order on screen from top to bottom:
// tabs, paging, title, search, empty message, failure message, tiles, column header, rows. The
// messages and lists share that column, so whatever is hidden has to be hidden explicitly here.
void DocumentListView::InitializeComponent()
{
    setObjectName(QStringLiteral("DocumentListView"));
    auto* root = new ui::StackLayout(Qt::Vertical, this);
    root->setContentsMargins(0, 0, 0, 0);

    // ---- Tabs and the portal button ----
    TabBar = stack(QStringLiteral("TabBar"), this, Qt::Horizontal);
    // Replaces the zero margins set by stack(); the tabs keep 5 pixels of space above them.
    ui::StackLayout::Of(TabBar)->setContentsMargins(0, 5, 0, 0);
    root->AddWidget(TabBar);
    QWidget* tabGroup = stack(QStringLiteral("TabGroup"), TabBar, Qt::Horizontal);
    ui::StackLayout::Of(TabBar)->AddWidget(tabGroup, PageStyle::OptionP);
    // Addresses of the members, so that the loop can fill them. The position in this array, in
    // `names` and in Tabs is the tab number that OnFilterTabClicked and tabButton use, so the
    // three must keep the same order.
    QPushButton** buttons[] = {&FirstTabButton, &SecondTabButton, &ThirdTabButton};
    const char* names[] = {"FirstTabButton", "SecondTabButton", "ThirdTabButton"};
    for (int tab = 0; tab < 3; ++tab) {
        auto* button = NamedWidget<QPushButton>(QString::fromLatin1(names[tab]), tabGroup);
        button->setText(Tabs[tab].Caption);
        button->setFixedSize(tabWidth, tabHeight);
        PageStyle::SetBold(button);
        button->setCursor(Qt::PointingHandCursor);
        // The first tab starts highlighted because LoadDocumentsAsync queries that tab. The button
        // must have its object name by now, since setTabColor writes the name into the style
        // sheet.
        setTabColor(button, tab == 0 ? Palette::HighlightColor : Palette::NormalColor);
        ui::StackLayout::Of(tabGroup)->AddWidget(button);
        // `tab` is captured by value: a reference would point to a loop variable that is gone when
        // the click comes.
        connect(button, &QPushButton::clicked, this, [this, tab] { OnFilterTabClicked(tab); });
        *buttons[tab] = button;
    }
    BrowserButton = filledButton(QStringLiteral("BrowserButton"), TabBar, DocumentPage::DocumentsCaption, 4);
    BrowserButton->setFixedSize(tabWidth, tabHeight);
    BrowserButton->hide();
    ui::StackLayout::Of(TabBar)->AddWidget(BrowserButton);
    connect(BrowserButton, &QPushButton::clicked, this, [this] { OpenInBrowser(); });

    // ---- Paging row (not shown) ----
    PagingRow = stack(QStringLiteral("PagingRow"), this, Qt::Horizontal);
    // Hiding the row hides everything in it, so its children are not hidden one by one. The
    // handlers are still connected below, and the entry and label still hold values.
    PagingRow->hide();
    root->AddWidget(PagingRow);
    ui::StackLayout* paging = ui::StackLayout::Of(PagingRow);
    QLabel* sizeCaption = label(QStringLiteral("PageSizeCaption"), PagingRow, pageSizeCaption, PageStyle::FontSizeC);
    sizeCaption->setContentsMargins(20, 0, 0, 0);
    paging->AddWidget(sizeCaption, {}, PageStyle::OptionQ);
    PageSizeEntry = NamedWidget<QLineEdit>(QStringLiteral("PageSizeEntry"), PagingRow);
    PageSizeEntry->setText(QStringLiteral("10"));
    PageSizeEntry->setFixedWidth(50);
    paging->AddWidget(PageSizeEntry);
    PreviousPageButton = filledButton(QStringLiteral("PreviousPageButton"), PagingRow, previousCaption, 0);
    PreviousPageButton->setFixedSize(pagingButtonWidth, pagingButtonHeight);
    paging->AddWidget(PreviousPageButton);
    // The text "1" matches the initial value of PageNumber; the two have to start out the same.
    PageLabel = label(QStringLiteral("PageLabel"), PagingRow, QStringLiteral("1"), PageStyle::FontSizeB);
    PageStyle::SetBold(PageLabel);
    PageLabel->setContentsMargins(5, 0, 5, 0);
    paging->AddWidget(PageLabel, {}, PageStyle::OptionQ);
    NextPageButton = filledButton(QStringLiteral("NextPageButton"), PagingRow, nextCaption, 0);
    NextPageButton->setFixedSize(pagingButtonWidth, pagingButtonHeight);
    paging->AddWidget(NextPageButton);
    connect(PreviousPageButton, &QPushButton::clicked, this, [this] { OnPreviousPageClicked(); });
    connect(NextPageButton, &QPushButton::clicked, this, [this] { OnNextPageClicked(); });

    // ---- Title (not shown) ----
    TitleLabel = label(QStringLiteral("TitleLabel"), this, Tabs[0].Title, PageStyle::FontSizeG);
    PageStyle::SetBold(TitleLabel);
    TitleLabel->setContentsMargins(30, 0, 0, 0);
    TitleLabel->hide();
    root->AddWidget(TitleLabel);

    // ---- Search ----
    QWidget* searchRow = stack(QStringLiteral("SearchRow"), this, Qt::Horizontal);
    // The extra 20 are the margins of 10 above and below set further down: 60 high in total, which
    // leaves 40 for the entry and the button, each 34 high.
    searchRow->setFixedHeight(searchRowHeight + 20);
    root->AddWidget(searchRow, PageStyle::OptionR);
    SearchEntry = NamedWidget<QLineEdit>(QStringLiteral("SearchEntry"), searchRow);
    SearchEntry->setPlaceholderText(searchPlaceholder);
    SearchEntry->setFixedWidth(searchEntryWidth);
    SearchEntry->setFixedHeight(searchRowHeight - 6);
    SearchEntry->setStyleSheet(QStringLiteral("#SearchEntry { %1 %2 margin: 0px; }")
                                   .arg(PageStyle::Background(Palette::SurfaceColor), PageStyle::TextColor(Palette::InkColor)));
    ui::StackLayout::Of(searchRow)->setContentsMargins(10, 10, 10, 10);
    ui::StackLayout::Of(searchRow)->AddWidget(SearchEntry, {}, PageStyle::OptionQ);
    SearchButton = filledButton(QStringLiteral("SearchButton"), searchRow, searchCaption, 4,
                                PageStyle::Padding(QMargins(10, 0, 10, 0)));
    SearchButton->setFixedHeight(searchRowHeight - 6);
    ui::StackLayout::Of(searchRow)->AddWidget(SearchButton, {}, PageStyle::OptionQ);
    connect(SearchButton, &QPushButton::clicked, this, [this] { OnSearchClicked(); });
    connect(SearchEntry, &QLineEdit::returnPressed, this, [this] { OnSearchClicked(); });

    // ---- Empty message ----
    EmptyLabel = label(QStringLiteral("EmptyLabel"), this, EmptyText, PageStyle::FontSizeG);
    PageStyle::SetBold(EmptyLabel);
    EmptyLabel->setContentsMargins(20, 20, 0, 0);
    // Lets the message break into several lines in a narrow view instead of forcing the view to be
    // as wide as the text.
    EmptyLabel->setWordWrap(true);
    EmptyLabel->hide();
    root->AddWidget(EmptyLabel);

    // ---- Why the documents could not be loaded ----
    // A card of its own, readable whatever lies behind the view.
    FailureLabel = PlainLabel(QStringLiteral("FailureLabel"), this, QString());
    PageStyle::SetFontSize(FailureLabel, PageStyle::FontSizeC);
    PageStyle::SetStyle(FailureLabel, PageStyle::Background(Palette::SurfaceColor) +
                                          PageStyle::TextColor(Palette::InkColor) + QStringLiteral("padding: 12px;"));
    // The person can select the message with the mouse and copy it, for instance to pass the
    // reason on.
    FailureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FailureLabel->hide();
    root->AddWidget(FailureLabel);

    // ---- The lists ----
    TileList = list(QStringLiteral("TileList"), this);
    // The view itself is handed to the template, so that the buttons in the cells can call its
    // handlers.
    TileList->SetItemTemplate(DocumentTileTemplate(this));
    // Has to agree with the 200 per document that SetLayout counts when it sizes the list: three
    // tiles need 600.
    TileList->SetRowHeight(int(TileSize));
    root->AddWidget(TileList);

    ColumnHeader = NamedWidget<QWidget>(QStringLiteral("ColumnHeader"), this);
    ColumnHeader->hide();
    PageStyle::SetStyle(ColumnHeader, PageStyle::Background(Palette::HeaderColor));
    ColumnHeader->setFixedHeight(40);
    auto* header = new QGridLayout(ColumnHeader);
    // The left margin puts the captions exactly over the values in the rows: 10 of the list's
    // viewport margin, 1 of the cell's frame and 10 of the cell's grid make 21. Changing one of
    // those in DocumentRowTemplate or below means changing this number too.
    header->setContentsMargins(21, 15, 10, 0);
    header->setSpacing(0);
    for (int column = 0; column < 6; ++column) {
        auto* caption = NamedWidget<cells::ColumnLabel>(QStringLiteral("ColumnCaption%1").arg(column + 1), ColumnHeader);
        caption->setText(DocumentCaptions::Columns[column]);
        PageStyle::SetFontSize(caption, PageStyle::FontSizeB);
        PageStyle::SetBold(caption);
        // The sixth caption keeps its column's width but is not shown.
        caption->setVisible(column < 5);
        header->addWidget(caption, 0, column, Qt::AlignTop);
    }
    // The first five columns use the same widths, in the same order, as DocumentRowTemplate. If
    // the two differ, the captions drift away from their values as the view gets wider.
    ui::ApplyColumnDefinitions(header, {PageStyle::LengthW1(), PageStyle::LengthW2(), PageStyle::LengthW3(),
                                        PageStyle::LengthW3(), PageStyle::LengthW3()});
    // Over the rows' button column and the cell's frame (the margin beside
    // it is the header's own).
    header->setColumnMinimumWidth(5, DocumentCaptions::ActionsWidth + 1);
    // Added directly before the rows, so that it sits on top of them; it is a separate widget,
    // which has to be shown and hidden along with RowList.
    root->AddWidget(ColumnHeader, PageStyle::OptionE);

    RowList = list(QStringLiteral("RowList"), this);
    // The rows sit 10 in from either side, under the captions; the list is
    // exactly as high as its rows.
    RowList->setViewportMargins(10, 0, 10, 0);
    RowList->SetItemTemplate(DocumentRowTemplate(this));
    RowList->SetRowHeight(int(RowHeight));
    root->AddWidget(RowList);
}

void DocumentListView::paintEvent(QPaintEvent*)
{
    // The painter is a temporary that ends with this statement, so painting on the view is
    // finished before the event returns.
    QPainter(this).fillRect(rect(), Palette::SectionColor);
}

QPushButton* DocumentListView::tabButton(int tab) const
{
    // Any number other than 0 and 1 gives the third button, so the result is never null once the
    // layout exists.
    return tab == 0 ? FirstTabButton : tab == 1 ? SecondTabButton : ThirdTabButton;
}

void DocumentListView::highlightTab(int tab)
{
    // Recolours the three buttons on every call instead of remembering the previous tab. A number
    // outside 0 to 2 would leave none of them highlighted.
    for (int other = 0; other < 3; ++other)
        setTabColor(tabButton(other), other == tab ? Palette::HighlightColor : Palette::NormalColor);
}

void DocumentListView::setTabColor(QPushButton* button, const QColor& color)
{
    // The colour is also kept as a property, because TabColor reads it back from there and not
    // from the style sheet. Set a tab's colour only through this method, or the two will disagree.
    button->setProperty("tabColor", color);
    const QColor text = Palette::TextOn(color);
    // Replaces the button's whole style sheet, so nothing set there earlier survives. While
    // disabled, only the text fades to translucent black; the background stays, and the selected
    // tab can still be told apart during a command.
    button->setStyleSheet(QStringLiteral("#%1 { %2 %3 border: none; margin: 0px; padding: 0px; } "
                                         "#%1:disabled { color: rgba(0, 0, 0, 90); }")
                              .arg(button->objectName(), PageStyle::Background(color), PageStyle::TextColor(text)));
}

QColor DocumentListView::TabColor(const QPushButton* button)
{
    // A null button, or one that setTabColor has not touched, gives an invalid QColor.
    return button ? button->property("tabColor").value<QColor>() : QColor();
}

} // namespace penmark
