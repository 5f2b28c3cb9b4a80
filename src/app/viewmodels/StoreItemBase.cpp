#include "app/viewmodels/StoreItemBase.h"

#include <QUuid>

namespace penmark {

StoreItemBase::StoreItemBase(QObject* parent)
    : ObservableBase(parent)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

StoreItemBase::~StoreItemBase() = default;

} // namespace penmark
