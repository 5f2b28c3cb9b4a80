/*
 * Passes title and busy changes to SetProperty under the names listeners receive, and asks
 * DependencyService for the item store on demand, so one registered after construction is still
 * found.
 */
#include "app/viewmodels/DataAccessViewModel.h"

#include "app/services/IItemStore.h"
#include "platform/ui/DependencyService.h"

namespace penmark {

DataAccessViewModel::DataAccessViewModel(QObject* parent)
    : ObservableBase(parent)
{
}

DataAccessViewModel::~DataAccessViewModel() = default;

std::shared_ptr<IItemStore> DataAccessViewModel::DataStore() const
{
    return ui::DependencyService::Get<IItemStore>();
}

void DataAccessViewModel::SetIsBusy(bool busy)
{
    SetProperty(m_isBusy, busy, QStringLiteral("IsBusy"));
}

void DataAccessViewModel::SetTitle(const QString& title)
{
    SetProperty(m_title, title, QStringLiteral("Title"));
}

} // namespace penmark
