#pragma once

#include "platform/ui/ListView.h"

namespace penmark {

class DocumentListView;

// The cells of the document list embedded in the root page
// (DocumentListView), over DocumentItem records:
//  - DocumentRowTemplate: a bordered table row with the title and the
//    second to fifth values in the five columns of the list's header, and
//    the two action buttons side by side after them;
//  - DocumentTileTemplate: a bordered card with the title in a strip and
//    the second, fourth and fifth values under their column captions, then
//    the two action buttons side by side.
// The first button (shown while FirstActionFlag) calls the owner's
// OnItemActionClicked, the second (SecondActionFlag) its OnExportClicked,
// with the button as sender. The lists that show them carry
// cells::CellSheet().
ui::ListView::CellTemplate DocumentRowTemplate(DocumentListView* owner);
ui::ListView::CellTemplate DocumentTileTemplate(DocumentListView* owner);

// Captions of the cells and of the list's column header.
struct DocumentCaptions
{
    static const QString FirstAction;
    static const QString RowSecondAction;
    static const QString TileSecondAction;
    // Column captions 1 to 6 (the sixth, over the buttons, is not shown).
    static const QString Columns[6];
    // The width of the rows' button column (and of the header's last column).
    static constexpr int ActionsWidth = 300;
};

} // namespace penmark
