/*
 * Passes each property name on as a signal; subclasses call or override OnPropertyChanged to
 * announce a change.
 */
#include "platform/core/NotifyPropertyChanged.h"

namespace penmark {

NotifyPropertyChanged::NotifyPropertyChanged(QObject* parent)
    : QObject(parent)
{
}

NotifyPropertyChanged::~NotifyPropertyChanged() = default;

void NotifyPropertyChanged::OnPropertyChanged(const QString& propertyName)
{
    Q_EMIT PropertyChanged(propertyName);
}

} // namespace penmark
