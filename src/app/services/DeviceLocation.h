#pragma once

#include <optional>

namespace penmark {

// One reading of the device's position: degrees of latitude and longitude
// (WGS 84) and, when the source measured it, the altitude in metres.
struct DeviceLocation
{
    double Latitude = 0;
    double Longitude = 0;
    std::optional<double> Altitude;

    friend bool operator==(const DeviceLocation&, const DeviceLocation&) = default;
};

} // namespace penmark
