#pragma once

#include "app/services/QueryParameter.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace penmark {

// The data of the list queries (documents and persons): always the first
// page of 20, with the query's filters and subject text. Written as JSON
// {"Page", "PageSize", "Number3", "Filters", "Text", "Number6"}.
class ListQuery
{
public:
    ListQuery() = default;
    ListQuery(QList<QueryParameter> filters, QString text);

    qint32 Page() const { return m_page; }
    qint32 PageSize() const { return m_pageSize; }
    qint32 Number3() const { return m_number3; }
    const QList<QueryParameter>& Filters() const { return m_filters; }
    const QString& Text() const { return m_text; }
    qint32 Number6() const { return m_number6; }

    QJsonObject ToJson() const;

private:
    qint32 m_page = 1;
    qint32 m_pageSize = 20;
    qint32 m_number3 = 2;
    QList<QueryParameter> m_filters;
    QString m_text;
    qint32 m_number6 = 0;
};

} // namespace penmark
