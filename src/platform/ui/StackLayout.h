#pragma once

#include <QBoxLayout>
#include <QHash>
#include <QPointer>

namespace penmark::ui {

// How a child of a StackLayout sits on one axis: at the start, centred, at
// the end or filling the room it is given. With Expands, on the stack's own
// axis, the child's slot also takes a share of the room the other children
// leave (shared equally among the expanding children); across the stack's
// axis Expands changes nothing.
struct LayoutOptions
{
    enum class Alignment
    {
        Start,
        Center,
        End,
        Fill,
    };

    Alignment Align = Alignment::Fill;
    bool Expands = false;

    bool operator==(const LayoutOptions&) const = default;
};

// Children in a row (horizontal) or a column (vertical), each at its size
// hint along the stack's axis unless its options on that axis expand; what
// no child takes stays empty at the end. Each child has options for both
// axes; the orientation may change at any time, and the options then apply
// to the new axes. Hidden children take no room.
class StackLayout : public QBoxLayout
{
    Q_OBJECT

public:
    explicit StackLayout(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~StackLayout() override;

    // The stack layout of `widget`, or null when it has none.
    static StackLayout* Of(const QWidget* widget);

    Qt::Orientation Orientation() const;
    void SetOrientation(Qt::Orientation orientation);

    // Appends `widget` with the given options (the default fills and does
    // not expand on both axes).
    void AddWidget(QWidget* widget, LayoutOptions horizontal = {}, LayoutOptions vertical = {});

    // The options of a child (the default for a widget that is not one).
    LayoutOptions HorizontalOptions(QWidget* widget) const;
    LayoutOptions VerticalOptions(QWidget* widget) const;
    void SetHorizontalOptions(QWidget* widget, LayoutOptions options);
    void SetVerticalOptions(QWidget* widget, LayoutOptions options);

private:
    struct Options
    {
        LayoutOptions horizontal;
        LayoutOptions vertical;
    };

    void apply(QWidget* widget);

    QHash<QWidget*, Options> options;
};

} // namespace penmark::ui
