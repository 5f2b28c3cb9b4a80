#include "app/pages/lists/DocumentListPage.h"

#include "platform/ui/NavigationPage.h"

namespace penmark {

DocumentListPage::DocumentListPage(bool openedFromOutside, bool rows, QWidget* parent)
    : ContentPage(parent)
    , OpenedFromOutside(openedFromOutside)
{
    ui::NavigationPage::SetHasNavigationBar(this, false);
    SetLayout(rows ? 1 : 0);
}

DocumentListPage::~DocumentListPage() = default;

void DocumentListPage::SetLayout(int mode)
{
    layoutMode = mode;
}

int DocumentListPage::LayoutMode() const
{
    return layoutMode;
}

} // namespace penmark
