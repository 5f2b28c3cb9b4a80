#pragma once

#include <QPointer>
#include <QString>

namespace penmark {

class ItemsViewModel;

// One prepared document of a stored request, shown under its item: the
// document's signing item identifier, the request's label and the display
// text of the request's status.
class ItemSubRecord
{
public:
    ItemSubRecord() = default;
    ItemSubRecord(ItemsViewModel* owner, QString text, QString label, QString statusText);

    // Null once the view model is gone.
    ItemsViewModel* Owner() const;
    const QString& Text() const { return m_text; }
    const QString& Label() const { return m_label; }
    const QString& StatusText() const { return m_statusText; }

private:
    QPointer<ItemsViewModel> m_owner;
    QString m_text;
    QString m_label;
    QString m_statusText;
};

} // namespace penmark
