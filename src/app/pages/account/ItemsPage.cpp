#include "app/pages/account/ItemsPage.h"

#include "app/viewmodels/ItemsViewModel.h"

namespace penmark {

ItemsPage::ItemsPage(ItemsViewModel* viewModel, QWidget* parent)
    : ContentPage(parent)
{
    if (viewModel)
        viewModel->setParent(this);
}

ItemsPage::~ItemsPage() = default;

} // namespace penmark
