#pragma once

#include "app/services/QueryParameter.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace penmark {

// One page of a list query: the 1-based page, the rows per page (10 when not
// given) and the filter parameters in the order they were added. Skip and
// Take are the row offset and count derived from them; nothing is checked
// or clamped (page 0 gives a negative offset).
class QueryRequest
{
public:
    static constexpr qint32 DefaultPageSize = 10;

    const std::optional<qint32>& Page() const { return m_page; }
    void SetPage(std::optional<qint32> page) { m_page = page; }
    const std::optional<qint32>& PageSize() const { return m_pageSize; }
    void SetPageSize(std::optional<qint32> size) { m_pageSize = size; }
    // A further member of the query, written as it stands (null when unset).
    const QJsonValue& Subject() const { return m_subject; }
    void SetSubject(QJsonValue subject) { m_subject = std::move(subject); }
    // True for a new request.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const QList<QueryParameter>& Parameters() const { return m_parameters; }
    void SetParameters(QList<QueryParameter> parameters) { m_parameters = std::move(parameters); }

    // (Page - 1, or 0 without a page) x (PageSize, or 10), in 32-bit
    // arithmetic (it wraps as a 32-bit integer would).
    qint32 Skip() const;
    // PageSize, or 10 without one.
    qint32 Take() const { return m_pageSize.value_or(DefaultPageSize); }

    // Appends a parameter with this name and value (no qualifier); a name
    // already present is added again.
    void AddParameter(const QString& name, const QString& value);

    // The JSON form a list command sends: Page, PageSize, Subject, Enabled,
    // Parameters, and the derived Skip and Take. FromJson reads the stored
    // members back (Skip and Take are derived again).
    QJsonObject ToJson() const;
    static QueryRequest FromJson(const QJsonObject& object);

private:
    std::optional<qint32> m_page;
    std::optional<qint32> m_pageSize;
    QJsonValue m_subject;
    bool m_enabled = true;
    QList<QueryParameter> m_parameters;
};

} // namespace penmark
