/*
 * Builds a named value map whose flag is parsed from text, and refuses duplicate keys.
 */
#include "app/foundation/NamedMap.h"

#include "platform/core/Error.h"

namespace penmark {

NamedMap::NamedMap(const QString& name, const QString& flagText)
    : m_name(name)
{
    // Only the comparison uses the trimmed copy; the error quotes the text as it was given.
    const QString flag = flagText.trimmed();
    if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        m_flag = true;
    else if (flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        m_flag = false;
    else
        throw Error(QStringLiteral("\"%1\" is not a valid flag; expected true or false.").arg(flagText));
}

void NamedMap::Add(const QString& key, const QVariant& value)
{
    // QHash::insert would overwrite an existing value, so this check comes first.
    if (m_items.contains(key))
        throw Error(QStringLiteral("The map already holds a value for \"%1\".").arg(key));
    m_items.insert(key, value);
}

} // namespace penmark
