#pragma once

#include "platform/ui/ICollectionSource.h"

#include <QList>
#include <QObject>

#include <memory>
#include <utility>

namespace penmark {

// A record of the application carried as a list row: list views hold their
// rows as QObjects, the records of the pages are plain values.
template<typename T>
class RecordRow : public QObject
{
public:
    explicit RecordRow(T value)
        : Value(std::move(value))
    {
    }

    // The row's record, or null when `row` carries another kind of record.
    static const T* Of(const std::shared_ptr<QObject>& row)
    {
        auto* typed = dynamic_cast<const RecordRow<T>*>(row.get());
        return typed ? &typed->Value : nullptr;
    }

    const T Value;
};

// The rows a list view shows, replaced as a whole: every SetRows announces a
// reset, so the list rebuilds even when the rows are the same records.
class RecordListSource : public ui::ICollectionSource
{
public:
    using ui::ICollectionSource::ICollectionSource;

    template<typename T>
    static QList<std::shared_ptr<QObject>> RowsOf(const QList<T>& records)
    {
        QList<std::shared_ptr<QObject>> rows;
        rows.reserve(records.size());
        for (const T& record : records)
            rows.append(std::make_shared<RecordRow<T>>(record));
        return rows;
    }

    void SetRows(QList<std::shared_ptr<QObject>> rows)
    {
        m_rows = std::move(rows);
        Q_EMIT CollectionReset();
    }

    const QList<std::shared_ptr<QObject>>& Rows() const { return m_rows; }

    int Count() const override { return int(m_rows.size()); }

    std::shared_ptr<QObject> ItemAt(int index) const override
    {
        return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
    }

private:
    QList<std::shared_ptr<QObject>> m_rows;
};

} // namespace penmark
