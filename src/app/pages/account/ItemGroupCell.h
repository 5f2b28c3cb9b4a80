#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace penmark {

class ItemRecord;

// The header cell of one group of the items list: a separator line over the
// record's file name, status and caption in the list's four columns, and in
// the last column the record's action button, made only for a record that
// may be acted on (IsRetryable) and running its DeleteCommand.
class ItemGroupCell : public QWidget
{
    Q_OBJECT

public:
    ItemGroupCell(std::shared_ptr<ItemRecord> record, const QString& actionCaption, QWidget* parent = nullptr);
    ~ItemGroupCell() override;

    QLabel* DisplayLabel = nullptr;
    QLabel* SecondLabel = nullptr;
    QLabel* ShortLabel = nullptr;
    // Null for a record without its action.
    QPushButton* ActionButton = nullptr;

    // The grid's column stretches (shared with the page's column headers, so
    // that the captions stand above the cell texts).
    static constexpr int FirstColumnStretch = 2;
    static constexpr int OtherColumnStretch = 1;

private:
    std::shared_ptr<ItemRecord> record;
};

} // namespace penmark
