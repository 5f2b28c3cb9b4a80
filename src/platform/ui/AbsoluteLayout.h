#pragma once

#include <QFlags>
#include <QLayout>
#include <QList>
#include <QRectF>

namespace penmark::ui {

// Places each item at bounds given per item: x, y, width and height, each
// either in pixels or, when its flag is set, proportional to the layout's
// area. A proportional width or height is that fraction of the area's; a
// proportional x or y places the item so that 0 is flush left/top, 1 flush
// right/bottom and 0.5 centred. AutoSize as width or height means the
// item's size hint. Example: bounds (0.5, 0.5, AutoSize, AutoSize) with
// PositionProportional centres a child at its natural size.
class AbsoluteLayout : public QLayout
{
    Q_OBJECT

public:
    enum Flag
    {
        None = 0,
        XProportional = 1,
        YProportional = 2,
        WidthProportional = 4,
        HeightProportional = 8,
        PositionProportional = XProportional | YProportional,
        SizeProportional = WidthProportional | HeightProportional,
        All = PositionProportional | SizeProportional,
    };
    Q_DECLARE_FLAGS(Flags, Flag)

    static constexpr double AutoSize = -1;

    explicit AbsoluteLayout(QWidget* parent = nullptr);
    ~AbsoluteLayout() override;

    void AddWidget(QWidget* widget, const QRectF& bounds, Flags flags = None);
    void SetLayoutBounds(QWidget* widget, const QRectF& bounds, Flags flags = None);

    // The rectangle an item with `bounds`/`flags` and size hint `hint` gets in `area`.
    static QRect Place(const QRectF& bounds, Flags flags, const QSize& hint, const QRect& area);

    // QLayout
    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry
    {
        QLayoutItem* item;
        QRectF bounds;
        Flags flags;
    };
    QList<Entry> entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AbsoluteLayout::Flags)

} // namespace penmark::ui
