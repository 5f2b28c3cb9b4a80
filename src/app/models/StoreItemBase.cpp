/*
 * Gives each new item its identifier and holds the shared compare-then-store step for text
 * properties.
 */
#include "app/models/StoreItemBase.h"

#include <QUuid>

namespace penmark {

StoreItemBase::StoreItemBase(QObject* parent)
    : NotifyPropertyChanged(parent)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

StoreItemBase::~StoreItemBase() = default;

void StoreItemBase::SetTextProperty(QString& field, const QString& value, const QString& name)
{
    // Equality alone would miss a change from null to empty.
    if (field.isNull() == value.isNull() && field == value)
        return;
    field = value;
    OnPropertyChanged(name);
}

} // namespace penmark
