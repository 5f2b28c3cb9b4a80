#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QPushButton;

namespace penmark {

class ItemRecord;

// The header cell of one group of the items list: a separator line over the
// record's file name, status and caption in the list's four columns, and in
// the last column the record's action button, made only for a record that
// may be acted on (IsRetryable) and running its DeleteCommand.
//
// A list shows many of these cells, so the cell paints its three texts
// itself (each wrapped at word boundaries within its column, left-aligned
// and centred in the row) instead of holding a label for each: it is one
// widget, measured once per width. The columns share the width by their
// stretches after the spacing, as a grid would: a column narrower than its
// longest word (or its button) keeps that width and the others share the
// rest.
class ItemGroupCell : public QWidget
{
    Q_OBJECT

public:
    ItemGroupCell(std::shared_ptr<ItemRecord> record, const QString& actionCaption, QWidget* parent = nullptr);
    ~ItemGroupCell() override;

    // The texts under the page's column headers: the file, the status, the
    // document (the record's as the cell was made).
    const QString& DisplayText() const { return texts[0]; }
    const QString& SecondText() const { return texts[1]; }
    const QString& ShortText() const { return texts[2]; }
    // Null for a record without its action.
    QPushButton* ActionButton = nullptr;

    // The grid's column stretches (shared with the page's column headers, so
    // that the captions stand above the cell texts).
    static constexpr int FirstColumnStretch = 2;
    static constexpr int OtherColumnStretch = 1;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The columns and the text row at one width.
    struct Geometry
    {
        int width = -1;
        std::array<int, 4> left{};
        std::array<int, 4> span{};
        int rowHeight = 0;
    };

    QFont textFont(int column) const;
    const Geometry& geometryFor(int width) const;
    int minimumWidthOf(int column) const;

    std::shared_ptr<ItemRecord> record;
    std::array<QString, 3> texts;
    // The last width measured (a list measures at its own width, then paints at it).
    mutable Geometry measured;
    mutable std::array<int, 4> minimumWidths{-1, -1, -1, -1};
};

} // namespace penmark
