/*
 * Packs a query's filters and text into one JSON object, each filter converting itself in list
 * order. Without filters, "Filters" is still written, as an empty array; the numbers come from the
 * header's defaults.
 */
#include "app/viewmodels/ListQuery.h"

#include <QJsonArray>

namespace penmark {

ListQuery::ListQuery(QList<QueryParameter> filters, QString text)
    : m_filters(std::move(filters))
    , m_text(std::move(text))
{
}

QJsonObject ListQuery::ToJson() const
{
    QJsonArray filters;
    for (const QueryParameter& filter : m_filters)
        filters.append(filter.ToJson());
    return {
        {QStringLiteral("Page"), m_page},       {QStringLiteral("PageSize"), m_pageSize},
        {QStringLiteral("Number3"), m_number3}, {QStringLiteral("Filters"), filters},
        {QStringLiteral("Text"), m_text},       {QStringLiteral("Number6"), m_number6},
    };
}

} // namespace penmark
