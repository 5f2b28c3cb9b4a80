#include "app/viewmodels/ItemsViewModel.h"

namespace penmark {

ItemsViewModel::ItemsViewModel(QObject* parent)
    : ObservableBase(parent)
{
}

ItemsViewModel::~ItemsViewModel() = default;

} // namespace penmark
