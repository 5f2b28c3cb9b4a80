// The element tree of the full-page document list.
#include "app/pages/lists/DocumentListPage.h"

#include "app/pages/PageStyle.h"
#include "app/pages/PageWidgets.h"
#include "app/pages/Palette.h"
#include "app/pages/lists/CellParts.h"
#include "app/pages/lists/EntryTemplates.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/viewmodels/ViewModelB.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StackLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace penmark {

namespace {

constexpr int backButtonWidth = 120;
constexpr int backButtonHeight = 40;
const QMargins backButtonMargin(5, 10, 5, 10);

// Makes a list that never scrolls by itself: SetLayout gives it the height of all its entries, and
// the page's scroll area moves the whole column. The transparent background lets the column's
// accent colour show between the cells.
ui::ListView* entryList(const QString& name, QWidget* parent)
{
    auto* list = new ui::ListView(parent);
    list->setObjectName(name);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The arg call applies to the literal alone, so percent signs in the cell sheet are left as
    // they are. For the name RowList the selector becomes "#RowList, #RowList > QWidget >
    // QWidget", which is why the object name must be the same text.
    list->setStyleSheet(cells::CellSheet() +
                        QStringLiteral("#%1, #%1 > QWidget > QWidget { background: transparent; }").arg(name));
    return list;
}

} // namespace

// Runs before the view model exists, so a handler connected here can be called while ViewModel is
// still null and has to allow for that.
void DocumentListPage::InitializeComponent()
{
    setObjectName(QStringLiteral("DocumentListPage"));
    connect(this, &ContentPage::SizeChanged, this, [this] { OnSizeChanged(); });

    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("PageScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport, while the fixed heights of the lists make it
    // taller than the viewport and so scrollable.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("PageColumn"));
    PageStyle::SetStyle(column, PageStyle::Background(Palette::AccentColor));
    auto* layout = new ui::StackLayout(Qt::Vertical, column);
    layout->setContentsMargins(0, 0, 0, 0);
    scroller->setWidget(column);

    auto* grid = new QWidget(column);
    grid->setObjectName(QStringLiteral("BackGrid"));
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    layout->AddWidget(grid);

    BackButton = new QPushButton(DocumentPage::BackCaption, grid);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    const QString look = PageStyle::Background(Palette::HighlightColor) + PageStyle::TextColor(Palette::SurfaceColor) +
                         QStringLiteral("border: none; border-radius: 4px;") + PageStyle::Margin(backButtonMargin);
    BackButton->setStyleSheet(QStringLiteral("#BackButton { %1 }").arg(look));
    // A style sheet margin lies inside the widget's own size, so it is added here to keep the
    // visible button at 120 by 40: 120 + 5 + 5 = 130 wide and 40 + 10 + 10 = 60 high.
    BackButton->setFixedSize(backButtonWidth + backButtonMargin.left() + backButtonMargin.right(),
                             backButtonHeight + backButtonMargin.top() + backButtonMargin.bottom());
    PageStyle::SetBold(BackButton);
    BackButton->setCursor(Qt::PointingHandCursor);
    gridLayout->addWidget(BackButton, 0, 0, Qt::AlignLeft);
    connect(BackButton, &QPushButton::clicked, this, [this] { OnBackButtonPressed(); });

    RowList = entryList(QStringLiteral("RowList"), column);
    RowList->SetItemTemplate(EntryRowTemplate(this));
    RowList->SetRowHeight(int(RowHeight));
    layout->AddWidget(RowList);

    TileList = entryList(QStringLiteral("TileList"), column);
    TileList->SetItemTemplate(EntryTileTemplate(this));
    TileList->SetRowHeight(int(TileSize));
    layout->AddWidget(TileList);

    FailureLabel = PlainLabel(QStringLiteral("FailureLabel"), column, QString());
    // A card like the entries'.
    PageStyle::SetStyle(FailureLabel, PageStyle::Background(Palette::SurfaceColor) +
                                          PageStyle::TextColor(Palette::InkColor) + QStringLiteral("padding: 12px;"));
    // Stays hidden until SetLayout finds a load failure.
    FailureLabel->hide();
    layout->AddWidget(FailureLabel);

    SetContent(scroller);
}

// Needs ViewModel to be set, since it connects to its signal. A selection in either list goes to
// the view model, whose change notice then comes back to both lists.
void DocumentListPage::bindSelection()
{
    for (ui::ListView* list : {RowList, TileList}) {
        connect(list, &ui::ListView::SelectedItemChanged, this, [this, list] {
            if (ViewModel)
                ViewModel->SetSelectedEntry(list->SelectedItem());
        });
    }
    connect(ViewModel, &NotifyPropertyChanged::PropertyChanged, this, [this](const QString& name) {
        if (name != QLatin1String("SelectedEntry"))
            return;
        // The hidden list is set as well, so the selection is still there when the layout
        // switches.
        RowList->SetSelectedItem(ViewModel->SelectedEntry());
        TileList->SetSelectedItem(ViewModel->SelectedEntry());
    });
}

} // namespace penmark
