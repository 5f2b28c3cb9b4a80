#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace penmark {

// A named map of workflow values with a flag.
class NamedMap
{
public:
    // `flagText` must spell true or false (any letter case, surrounding
    // spaces ignored); anything else throws penmark::Error.
    NamedMap(const QString& name, const QString& flagText);

    const QHash<QString, QVariant>& Items() const { return m_items; }
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

    // Adds a value; a key that is already present throws penmark::Error and
    // keeps its value.
    void Add(const QString& key, const QVariant& value);

private:
    QHash<QString, QVariant> m_items;
    QString m_name;
    bool m_flag = false;
};

} // namespace penmark
