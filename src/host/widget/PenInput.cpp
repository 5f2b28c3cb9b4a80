/*
 * Sorts Qt pointing devices into the pad's three kinds and decides whether a pressure value counts
 * as a measured force.
 */
#include "host/widget/PenInput.h"

#include <QPointingDevice>

namespace penmark::host {

PointerKind PointerKindOf(const QPointingDevice* device)
{
    if (!device)
        return PointerKind::Pointer;
    switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
        return PointerKind::Finger;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
        return PointerKind::Stylus;
    default:
        return PointerKind::Pointer;
    }
}

std::optional<float> ForceOf(const QPointingDevice* device, qreal pressure)
{
    // The capability decides, not the value: 0 from a pressure device is a real force, while none
    // makes the recorder treat force as unavailable.
    if (!device || !device->capabilities().testFlag(QInputDevice::Capability::Pressure))
        return std::nullopt;
    return static_cast<float>(pressure);
}

} // namespace penmark::host
