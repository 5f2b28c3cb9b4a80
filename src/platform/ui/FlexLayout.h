#pragma once

#include <QLayout>
#include <QList>

namespace penmark::ui {

// A flowing row of items, left to right. Each item starts at its size hint;
// the space left on a line goes to the items in proportion to their grow
// factors, or, when no item grows, is spread as Justify says. An overfull line shrinks its items in proportion
// to their sizes, down to their minimum sizes, unless wrapping is on: then
// items that do not fit move to a new line below the last.
// Across the line, items are placed as AlignItems says. Hidden widgets take
// no room. Spacing (QLayout::setSpacing) is the gap between items and
// between lines; it defaults to 0.
class FlexLayout : public QLayout
{
    Q_OBJECT

public:
    enum class Justify { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };
    enum class AlignItems { Stretch, Start, Center, End };

    explicit FlexLayout(QWidget* parent = nullptr);
    ~FlexLayout() override;

    void AddWidget(QWidget* widget, double grow = 0);
    // The grow factor of a widget in this layout (0 = keeps its size hint).
    void SetGrow(QWidget* widget, double grow);
    double Grow(QWidget* widget) const;

    bool Wraps() const;
    void SetWrap(bool wrap);
    Justify JustifyContent() const;
    void SetJustifyContent(Justify justify);
    AlignItems ItemAlignment() const;
    void SetAlignItems(AlignItems align);

    // QLayout
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;

private:
    struct Entry
    {
        QLayoutItem* item;
        double grow;
    };

    // Lays the items out in `area` (applying geometries when `apply`);
    // answers the extent used across the lines.
    int arrange(const QRect& area, bool apply) const;
    int gap() const;

    QList<Entry> entries;
    bool wrap = false;
    Justify justify = Justify::Start;
    AlignItems align = AlignItems::Stretch;
};

} // namespace penmark::ui
