/*
 * Builds the list cells that show one document entry, as a row or as a tile. Each public function
 * only returns a closure holding the owner; the widgets are made when that closure is called with
 * an item and a parent. Both closures take the same path: a card with an inner surface, a layout
 * on that surface, three labels, then the action button. The texts are read while the cell is
 * built, so a later change to the entry does not reach an existing cell.
 */
#include "app/pages/lists/EntryTemplates.h"

#include "app/pages/PageStyle.h"
#include "app/pages/lists/CellParts.h"
#include "app/pages/lists/DocumentListPage.h"
#include "app/viewmodels/DocumentEntry.h"
#include "platform/ui/GridLength.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace penmark {

const QString EntryActionCaption = QStringLiteral("Request");

namespace {

constexpr double thirdTextSize = 20;
constexpr int rowButtonWidth = 120;
constexpr int rowButtonHeight = 35;
constexpr int tileButtonWidth = 200;
constexpr int tileButtonHeight = 45;
constexpr int gridHeight = 40;
const QMargins cardPadding(8, 8, 8, 8);

struct EntryTexts
{
    QLabel* first;
    QLabel* second;
    QLabel* third;
};

// The card (a frame with padding 8 inside a vertical stack) around `content`.
QWidget* card(QWidget* parent, QWidget** content)
{
    // The caller lays out its parts on `content` but hands on the outer widget. The outer margins
    // are 0, so the padding lies between the frame and the surface, not around the frame.
    auto* cell = new QWidget(parent);
    auto* outer = new QVBoxLayout(cell);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* frame = cells::Part("card", cell);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(cardPadding);
    outer->addWidget(frame);
    *content = cells::Part("surface", frame);
    frameLayout->addWidget(*content);
    return cell;
}

// The entry's three texts; `inColumns`: each in a column of a row.
EntryTexts texts(QWidget* parent, const DocumentEntry* entry, bool inColumns)
{
    const Qt::Alignment alignment = PageStyle::AlignTHorizontal | Qt::AlignVCenter;
    const auto text = [inColumns](QWidget* within, const QString& shown, double size) -> QLabel* {
        if (inColumns)
            return cells::ColumnText(within, shown, size);
        return cells::Text(within, shown, size);
    };
    // Without an entry all three texts are empty, but the labels are still made, so the cell keeps
    // its shape.
    EntryTexts made{text(parent, entry ? entry->Text1 : QString(), PageStyle::FontSizeA),
                    text(parent, entry ? entry->Text2 : QString(), PageStyle::FontSizeB),
                    text(parent, entry ? entry->Text3 : QString(), thirdTextSize)};
    for (QLabel* label : {made.first, made.second, made.third})
        label->setAlignment(alignment);
    // Padding 15 around the second text.
    made.second->setContentsMargins(15, 15, 15, 15);
    return made;
}

QPushButton* actionButton(QWidget* parent, DocumentListPage* owner, int width, int height)
{
    QPushButton* button = cells::Button(parent, "entryAction", EntryActionCaption, PageStyle::FontSizeD, height);
    // 20 wider than asked for: 140 in a row, 220 in a tile.
    button->setFixedWidth(width + 20);
    // A click tests the guarded pointer first, because the button may outlive the page. The button
    // is the connection's context, so its own plain pointer is valid whenever the handler runs.
    QPointer<DocumentListPage> page = owner;
    QObject::connect(button, &QPushButton::clicked, button, [page, button] {
        if (page)
            page->OnItemTapped(button);
    });
    return button;
}

} // namespace

ui::ListView::CellTemplate EntryRowTemplate(DocumentListPage* owner)
{
    return [owner](const ui::ListView::Item& item, QWidget* parent) -> QWidget* {
        QWidget* grid = nullptr;
        QWidget* cell = card(parent, &grid);
        // Null for an empty item or another record type; the cell then has empty texts but still
        // its button.
        auto* entry = dynamic_cast<const DocumentEntry*>(item.get());
        QGridLayout* layout = cells::Grid(grid, QMargins(10, 10, 0, 0));
        grid->setMinimumHeight(gridHeight);
        const EntryTexts shown = texts(grid, entry, true);
        layout->addWidget(shown.first, 0, 0);
        layout->addWidget(shown.second, 0, 1);
        layout->addWidget(shown.third, 0, 2);
        layout->addWidget(actionButton(grid, owner, rowButtonWidth, rowButtonHeight), 0, 3, Qt::AlignVCenter);
        // One length per column, in order: the second text takes LengthW2, the other two texts and
        // the button LengthW4.
        ui::ApplyColumnDefinitions(layout, {PageStyle::LengthW4(), PageStyle::LengthW2(), PageStyle::LengthW4(),
                                            PageStyle::LengthW4()});
        return cell;
    };
}

ui::ListView::CellTemplate EntryTileTemplate(DocumentListPage* owner)
{
    return [owner](const ui::ListView::Item& item, QWidget* parent) -> QWidget* {
        QWidget* column = nullptr;
        QWidget* cell = card(parent, &column);
        auto* entry = dynamic_cast<const DocumentEntry*>(item.get());
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const EntryTexts shown = texts(column, entry, false);
        layout->addWidget(shown.first);
        layout->addWidget(shown.second);
        layout->addWidget(shown.third);
        // Spare height goes to the stretch below the button, so the parts stay together at the
        // top.
        layout->addWidget(actionButton(column, owner, tileButtonWidth, tileButtonHeight), 0, Qt::AlignLeft);
        layout->addStretch(1);
        return cell;
    };
}

} // namespace penmark
