#pragma once

#include "platform/ui/ContentPage.h"

namespace penmark {

class ItemsViewModel;

// The list of prepared items, always the root of a navigation page.
//
// First form: it owns its view model and shows nothing yet; the list comes
// with the page's own work.
class ItemsPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // Takes ownership of `viewModel`.
    explicit ItemsPage(ItemsViewModel* viewModel, QWidget* parent = nullptr);
    ~ItemsPage() override;
};

} // namespace penmark
