#include "app/viewmodels/StoreItem.h"

namespace penmark {

StoreItem::StoreItem(QObject* parent)
    : StoreItemBase(parent)
{
}

StoreItem::~StoreItem() = default;

void StoreItem::SetText(const QString& text)
{
    SetProperty(m_text, text, QStringLiteral("Text"));
}

void StoreItem::SetDescription(const QString& description)
{
    SetProperty(m_description, description, QStringLiteral("Description"));
}

} // namespace penmark
