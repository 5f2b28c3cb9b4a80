#pragma once

#include <QString>
#include <QTextLayout>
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
// widget, measured once per width. Each text is shaped once, on one line,
// which gives its width and its longest word; it is broken into lines only
// for a column too narrow to hold it, and measuring and painting use the
// same lines. The columns share the width by their stretches after the
// spacing, as a grid would: a column narrower than its text's longest word
// (or its button) keeps that width and the others share the rest.
//
// Its height follows its width (heightForWidth, which the list asks); its
// size hints give the widths that hold each text on one line (preferred)
// and its longest word (minimum), each with the height of one text row.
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

    // One text, shaped once: its lines as last laid out, and what its
    // shaping on one line tells (lines only where the text breaks them).
    struct Lines
    {
        QTextLayout layout;
        int width = -1; // the width its lines were laid out at (0: on one line)
        int height = 0; // their height
        int naturalWidth = -1;
        int naturalHeight = 0;
        int longestWord = 0;
    };

    QFont textFont(int column) const;
    const Geometry& geometryFor(int width) const;
    Lines& shaped(int column) const;
    int layOut(Lines& text, int width) const;
    int heightAt(int column, int width) const;
    int naturalWidthOf(int column) const;
    int minimumWidthOf(int column) const;
    int oneRowHeight() const;

    std::shared_ptr<ItemRecord> record;
    std::array<QString, 3> texts;
    mutable std::array<Lines, 3> lines;
    // The last width measured (a list measures at its own width, then paints at it).
    mutable Geometry measured;
};

} // namespace penmark
