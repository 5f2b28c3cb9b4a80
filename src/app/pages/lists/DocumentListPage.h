#pragma once

#include "platform/ui/ContentPage.h"

namespace penmark {

// The full-page list of documents, opened from the root page or by a
// request.
//
// First form: it keeps how it was opened and its layout mode; the list
// itself comes with the page's own work.
class DocumentListPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // `rows` selects the first layout (true: rows, false: tiles).
    DocumentListPage(bool openedFromOutside, bool rows, QWidget* parent = nullptr);
    ~DocumentListPage() override;

    // 1 shows the entries as rows, any other value as tiles.
    void SetLayout(int mode);
    int LayoutMode() const;

    // True when a request opened the page (its back button then returns to
    // the calling application).
    const bool OpenedFromOutside;

private:
    int layoutMode = 0;
};

} // namespace penmark
