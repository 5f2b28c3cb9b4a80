#pragma once

#include <QString>

namespace penmark {

class DeviceInformation;
class ServiceEntry;

// The signature check that a request asks for: whether it runs, and the
// thresholds the checker gets. The request carries them as options of the
// first server entry of its configuration, under the keys of the
// signature-check settings (deployment/SettingsTexts.h):
//   SignatureCheckEnabled     the switch: the check runs when it equals the
//                             on word whatever its case; absent = off
//   SignatureRequirePressure  "true" or "false", whatever the case
//   SignatureThresholdA       least number of counted points
//   SignatureThresholdB       least width of the signature's box
//   SignatureThresholdC       least height of the signature's box
// (numbers are plain decimal integers, surrounding blanks allowed).
struct CheckerOptions
{
    bool Enabled = false;
    bool RequirePressure = false;
    qint32 MinPoints = 0;
    qint32 MinWidth = 0;
    qint32 MinHeight = 0;
    qint32 Divisor = 1;

    // The switch's value as read ("false" when absent).
    QString SwitchText;

    // Reads the switch and, when it is on, the four thresholds, then applies
    // the device rule. Throws penmark::Error naming the option when the check
    // is on and a threshold is missing or does not parse.
    static CheckerOptions Read(const ServiceEntry& entry, const DeviceInformation& device);

    // The device rule: on a device whose description carries PenDeviceText
    // the check always requires pressure, and its model text carrying
    // FineGridText divides the box by 10 (its points are ten to the point).
    void ApplyDeviceRule(const DeviceInformation& device);

    static const QString PenDeviceText;
    static const QString FineGridText;
};

} // namespace penmark
