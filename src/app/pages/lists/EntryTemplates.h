#pragma once

#include "platform/ui/ListView.h"

namespace penmark {

class DocumentListPage;

// The cells of the full-page document list (DocumentListPage): a card per
// DocumentEntry showing Text1, Text2 and Text3, with the entry action button
// (always shown) wired to the owner's OnItemTapped, the button as sender.
//
// EntryRowTemplate lays the card out as one grid row, EntryTileTemplate as a
// column. The lists that show them carry cells::CellSheet().
ui::ListView::CellTemplate EntryRowTemplate(DocumentListPage* owner);
ui::ListView::CellTemplate EntryTileTemplate(DocumentListPage* owner);

// The caption of the entry action button.
extern const QString EntryActionCaption;

} // namespace penmark
