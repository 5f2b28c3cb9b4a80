/*
 * Builds the widgets that show one document in the lists, either as a row of columns or as a tile
 * of stacked lines. Each template function returns a callback that keeps the view; given a record
 * and a parent, it casts the record to DocumentItem, copies its values into labels and returns the
 * finished frame. Both callbacks go through addButtons, which connects the buttons to the view's
 * handlers and passes the clicked button as sender. A record of another type still gives a
 * complete cell, with empty values and no visible buttons.
 */
#include "app/pages/lists/DocumentTemplates.h"

#include "app/pages/PageStyle.h"
#include "app/pages/lists/CellParts.h"
#include "app/pages/lists/DocumentItemSource.h"
#include "app/pages/lists/DocumentListView.h"
#include "platform/ui/GridLength.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace penmark {

const QString DocumentCaptions::FirstAction = QStringLiteral("Open");
const QString DocumentCaptions::RowSecondAction = QStringLiteral("Export");
const QString DocumentCaptions::TileSecondAction = QStringLiteral("Export PDF");
// The index is the column number in the row grid and in the header above it, and the tiles pick
// captions by the same index, so a change of order affects all three.
const QString DocumentCaptions::Columns[6] = {
    QStringLiteral("Document"), QStringLiteral("Sender"), QStringLiteral("Reference"),
    QStringLiteral("Status"),   QStringLiteral("Date"),   QStringLiteral("Actions"),
};

namespace {

constexpr int rowButtonHeight = 35;
constexpr int rowFirstButtonWidth = 200;
constexpr int tileButtonHeight = 50;
constexpr int rowGridHeight = 40;

using Handler = void (DocumentListView::*)(QObject* sender);

// The two action buttons of an item, each shown while its flag is set.
void addButtons(QWidget* parent, QBoxLayout* layout, const char* role, const DocumentItem* item,
                DocumentListView* owner, const QString& secondCaption, int height, int firstWidth)
{
    // Guards against a click that arrives when the view is already gone; the lambda then does
    // nothing.
    QPointer<DocumentListView> view = owner;
    // Both buttons are created for every item and merely hidden when their flag is off. A null
    // item counts as both flags off.
    const struct
    {
        QString caption;
        bool shown;
        Handler handler;
    } buttons[] = {{DocumentCaptions::FirstAction, item && item->FirstActionFlag(), &DocumentListView::OnItemActionClicked},
                   {secondCaption, item && item->SecondActionFlag(), &DocumentListView::OnExportClicked}};
    for (const auto& spec : buttons) {
        QPushButton* button = cells::Button(parent, role, spec.caption, PageStyle::FontSizeC, height);
        // Only the first button can get a fixed width: rows pass 200 and get 205, tiles pass 0 and
        // leave the width to the layout.
        if (firstWidth > 0 && spec.handler == &DocumentListView::OnItemActionClicked)
            button->setFixedWidth(firstWidth + 5);
        button->setVisible(spec.shown);
        // Copied out of `spec`, because the array is gone once this function returns, while the
        // lambda lives as long as the button.
        const Handler handler = spec.handler;
        QObject::connect(button, &QPushButton::clicked, button, [view, button, handler] {
            if (view)
                (view.data()->*handler)(button);
        });
        layout->addWidget(button);
    }
}

// The cell-title look: ink, aligned at the start, at the cells' font size.
template<class Label>
Label* title(Label* label)
{
    // Hands back the same label with its own type, so the call can be nested inside addWidget or
    // an assignment.
    label->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignTVertical);
    return label;
}

} // namespace

ui::ListView::CellTemplate DocumentRowTemplate(DocumentListView* owner)
{
    // The view is captured as a plain pointer and guarded only later, in addButtons, so it must
    // still exist whenever a list calls this. It does as long as the lists using the template
    // belong to that view.
    return [owner](const ui::ListView::Item& record, QWidget* parent) -> QWidget* {
        auto* item = dynamic_cast<const DocumentItem*>(record.get());
        QWidget* frame = cells::Part("bordered", parent);
        auto* frameLayout = new QHBoxLayout(frame);
        // Leaves one pixel free on each side, so that the frame's border is not covered by the
        // grid. The column header counts this pixel in its own margins.
        frameLayout->setContentsMargins(1, 1, 1, 1);
        QWidget* grid = cells::Part("surface", frame);
        frameLayout->addWidget(grid);
        grid->setMinimumHeight(rowGridHeight);
        QGridLayout* layout = cells::Grid(grid, QMargins(10, 10, 0, 0));
        layout->addWidget(title(cells::ColumnText(grid, item ? item->Title() : QString(), PageStyle::FontSizeC, "ink", true)),
                          0, 0);
        const QString values[] = {item ? item->SecondValue() : QString(), item ? item->ThirdValue() : QString(),
                                  item ? item->FourthValue() : QString(), item ? item->FifthValue() : QString()};
        // Column 0 already holds the title, so the values are shifted by one: column 3 shows
        // values[2], the FourthValue, in the accent role under the caption "Status".
        for (int column = 1; column <= 4; ++column) {
            QLabel* label = cells::ColumnText(grid, values[column - 1], PageStyle::FontSizeC, column == 3 ? "accent" : "ink");
            label->setAlignment(PageStyle::AlignTHorizontal | PageStyle::AlignTVertical);
            layout->addWidget(label, 0, column);
        }
        // Both buttons side by side in the column after the five values.
        auto* buttons = new QWidget(grid);
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(0);
        addButtons(buttons, buttonRow, "rowAction", item, owner, DocumentCaptions::RowSecondAction, rowButtonHeight,
                   rowFirstButtonWidth);
        // A fixed column keeps the values under their captions whatever buttons a row shows.
        buttons->setFixedWidth(DocumentCaptions::ActionsWidth);
        // Takes up what is left of the fixed width, so the visible buttons stay at the left edge
        // of the column.
        buttonRow->addStretch(1);
        layout->addWidget(buttons, 0, 5, Qt::AlignTop);
        // The first five widths repeat those of the column header. The sixth follows its content,
        // which has a fixed width, so it is equally wide in every row.
        ui::ApplyColumnDefinitions(layout, {PageStyle::LengthW1(), PageStyle::LengthW2(), PageStyle::LengthW3(),
                                            PageStyle::LengthW3(), PageStyle::LengthW3(), ui::GridLength::Auto()});
        return frame;
    };
}

ui::ListView::CellTemplate DocumentTileTemplate(DocumentListView* owner)
{
    return [owner](const ui::ListView::Item& record, QWidget* parent) -> QWidget* {
        auto* item = dynamic_cast<const DocumentItem*>(record.get());
        QWidget* frame = cells::Part("bordered", parent);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(1, 1, 1, 1);
        // Without spacing the strip, the lines and the buttons touch, and the frame does not show
        // through between them.
        column->setSpacing(0);

        QWidget* strip = cells::Part("strip", frame);
        auto* stripLayout = new QVBoxLayout(strip);
        stripLayout->setContentsMargins(10, 10, 0, 10);
        QLabel* heading = title(cells::Text(strip, item ? item->Title() : QString(), PageStyle::FontSizeC, "ink", true));
        PageStyle::SetBold(heading);
        stripLayout->addWidget(heading);
        column->addWidget(strip);

        // Caption and value lines: column captions 2, 4 and 5 with their values.
        const struct
        {
            // Index into DocumentCaptions::Columns, counted from 0: 1 is "Sender", 3 is "Status"
            // and 4 is "Date". "Reference" has no line in a tile.
            int caption;
            QString value;
            const char* role;
            // The gap between caption and value, not a left margin: it is set as the spacing of
            // the line's layout.
            int indent;
            // Only the first line has space above it, which separates the group from the strip.
            int top;
        } lines[] = {{1, item ? item->SecondValue() : QString(), "ink", 45, 10},
                     {3, item ? item->FourthValue() : QString(), "accent", 40, 0},
                     {4, item ? item->FifthValue() : QString(), "ink", 30, 0}};
        for (const auto& line : lines) {
            QWidget* row = cells::Part("surface", frame);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(10, line.top, 0, 0);
            rowLayout->setSpacing(line.indent);
            rowLayout->addWidget(cells::Text(row, DocumentCaptions::Columns[line.caption], PageStyle::FontSizeC, "caption"));
            // The stretch of 1 gives the value the width that the caption does not need.
            rowLayout->addWidget(cells::Text(row, line.value, PageStyle::FontSizeC, line.role), 1);
            column->addWidget(row);
        }

        QWidget* buttons = cells::Part("surface", frame);
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(0);
        addButtons(buttons, buttonRow, "tileAction", item, owner, DocumentCaptions::TileSecondAction, tileButtonHeight, 0);
        column->addWidget(buttons);
        // Collects spare height at the bottom of the tile instead of spreading it between the
        // lines.
        column->addStretch(1);
        return frame;
    };
}

} // namespace penmark
