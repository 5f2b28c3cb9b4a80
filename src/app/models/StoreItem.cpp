/*
 * Sends both setters through the base class's SetTextProperty, which compares, stores and
 * announces, passing the property name that listeners will receive.
 */
#include "app/models/StoreItem.h"

namespace penmark {

StoreItem::StoreItem(QObject* parent)
    : StoreItemBase(parent)
{
}

StoreItem::~StoreItem() = default;

void StoreItem::SetText(const QString& text)
{
    SetTextProperty(m_text, text, QStringLiteral("Text"));
}

void StoreItem::SetDescription(const QString& description)
{
    SetTextProperty(m_description, description, QStringLiteral("Description"));
}

} // namespace penmark
