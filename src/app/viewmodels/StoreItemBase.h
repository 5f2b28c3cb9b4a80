#pragma once

#include "app/foundation/ObservableBase.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace penmark {

// The base of the items of the in-memory item store: an identifier (a new
// GUID text, 36 lower-case characters, for every new item), two optional
// values and a link. Plain properties: setting them raises no change event.
class StoreItemBase : public ObservableBase
{
    Q_OBJECT

public:
    explicit StoreItemBase(QObject* parent = nullptr);
    ~StoreItemBase() override;

    const QString& Id() const { return m_id; }
    void SetId(const QString& id) { m_id = id; }
    const std::optional<qint64>& Value1() const { return m_value1; }
    void SetValue1(std::optional<qint64> value) { m_value1 = value; }
    const std::optional<qint64>& Value2() const { return m_value2; }
    void SetValue2(std::optional<qint64> value) { m_value2 = value; }
    const QVariant& Link() const { return m_link; }
    void SetLink(const QVariant& link) { m_link = link; }

private:
    QString m_id;
    std::optional<qint64> m_value1;
    std::optional<qint64> m_value2;
    QVariant m_link;
};

} // namespace penmark
