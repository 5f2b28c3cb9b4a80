/*
 * Hands property change announcements on to NotifyPropertyChanged, so SetProperty and direct
 * callers share one overridable path.
 */
#include "app/foundation/ObservableBase.h"

namespace penmark {

ObservableBase::ObservableBase(QObject* parent)
    : NotifyPropertyChanged(parent)
{
}

ObservableBase::~ObservableBase() = default;

void ObservableBase::OnPropertyChanged(const QString& propertyName)
{
    NotifyPropertyChanged::OnPropertyChanged(propertyName);
}

} // namespace penmark
