#pragma once

#include <QLabel>
#include <QMargins>
#include <QString>

class QGridLayout;
class QPushButton;
class QTextLayout;
class QWidget;

namespace penmark::cells {

// The pieces the document cells are made of. A cell's look comes from one
// style sheet on its list (CellSheet), which picks widgets by their "role"
// property, so that building a cell parses no style sheet.

// The style sheet of every list that shows document or entry cells.
QString CellSheet();

// A widget of `role` (a role of CellSheet) inside `parent`.
QWidget* Part(const char* role, QWidget* parent);
// A plain-text label with the font size (pixels), bold unless `plain`.
QLabel* Text(QWidget* parent, const QString& text, double fontSize, const char* role = "ink", bool plain = false);
// A filled button with the caption, `height` high without the margin that
// its role puts around it: "entryAction" (entry cells, margin 10),
// "rowAction" (document rows, margin 0, 0, 5, 10), "tileAction" (document
// tiles, margin 10).
QPushButton* Button(QWidget* parent, const char* role, const QString& caption, double fontSize, int height);
// A grid layout on `widget` with these paddings and no spacing.
QGridLayout* Grid(QWidget* widget, const QMargins& padding);
// A text in a grid column that takes a share of the width: the share alone
// decides the column's width, so captions and values with the same shares
// line up whatever they say. The text breaks between words and, where one
// word is wider than the column, inside that word: nothing is cut and
// nothing runs into the next column, which it keeps a small gap to.
class ColumnLabel : public QLabel
{
public:
    explicit ColumnLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out in lines no wider than `width`; their height.
    qreal layOut(QTextLayout& layout, qreal width) const;
};

// A ColumnLabel with the look of Text.
ColumnLabel* ColumnText(QWidget* parent, const QString& text, double fontSize, const char* role = "ink",
                        bool plain = false);

} // namespace penmark::cells
