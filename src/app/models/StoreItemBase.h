#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace penmark {

// The base of the items of the in-memory item store: an identifier (a new
// GUID text, 36 lower-case characters, for every new item), two optional
// values and a link. Plain properties: setting them raises no change event.
class StoreItemBase : public NotifyPropertyChanged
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

protected:
    // Stores `value` in `field` and raises PropertyChanged for `name` when
    // the text really changes (a null text and an empty one differ).
    void SetTextProperty(QString& field, const QString& value, const QString& name);

private:
    QString m_id;
    std::optional<qint64> m_value1;
    std::optional<qint64> m_value2;
    QVariant m_link;
};

} // namespace penmark
