#pragma once

#include "app/models/StoreItemBase.h"

namespace penmark {

// An item of the in-memory item store: a text and a description, both
// empty for a new item; setting either raises PropertyChanged only when the
// value changes.
class StoreItem : public StoreItemBase
{
    Q_OBJECT

public:
    explicit StoreItem(QObject* parent = nullptr);
    ~StoreItem() override;

    const QString& Text() const { return m_text; }
    void SetText(const QString& text);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& description);

private:
    QString m_text = QStringLiteral("");
    QString m_description = QStringLiteral("");
};

} // namespace penmark
