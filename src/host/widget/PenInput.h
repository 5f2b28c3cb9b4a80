#pragma once

#include <QPointF>

#include <optional>

class QPointingDevice;

namespace penmark::host {

// The class of pointing device a pen sample came from. One kind per
// signature: the pad ignores samples of another kind until it is cleared.
enum class PointerKind {
    Finger,   // a touch screen
    Stylus,   // a tablet pen (eraser end included)
    Pointer,  // mouse, touchpad, tablet puck: the device is not determined
};

// One pen sample, converted from the toolkit's event at the pad's edge; the
// recorder and the painter never see toolkit events.
struct PenInput
{
    PointerKind device = PointerKind::Pointer;
    // In the pad's coordinates (logical pixels, origin top-left); may lie
    // outside the pad while a stroke goes on beyond its edge.
    QPointF position;
    // The normalized force, 0 to 1, where the device measures it; none for
    // devices without pressure (mouse, most touch screens).
    std::optional<float> force;
};

// The kind of a Qt pointing device (null: Pointer).
PointerKind PointerKindOf(const QPointingDevice* device);

// The force of a sample: `pressure` when the device reports pressure, none otherwise.
std::optional<float> ForceOf(const QPointingDevice* device, qreal pressure);

} // namespace penmark::host
