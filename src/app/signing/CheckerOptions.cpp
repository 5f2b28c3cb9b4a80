/*
 * Reads the signature check's settings from a server entry and adjusts them to the device. The
 * switch decides first: when it is off, the thresholds are neither read nor parsed and keep their
 * defaults. The device rule runs last, so it overrides what the request asked for.
 */
#include "app/signing/CheckerOptions.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/ServerConfiguration.h"
#include "deployment/SettingsTexts.h"
#include "deployment/SigningPageTexts.h"
#include "platform/core/Error.h"

namespace penmark {

const QString CheckerOptions::PenDeviceText = QStringLiteral("Pen");
const QString CheckerOptions::FineGridText = QStringLiteral("FineGrid");

namespace {

namespace keys = deployment::settings;

const QString NotBooleanText = QStringLiteral("The signature check option %1 is not true or false: %2");
const QString NotNumberText = QStringLiteral("The signature check option %1 is not a whole number: %2");

// Accepts just the two words; an empty text or "1" throws, so a mistyped option cannot pass for
// false.
bool parseBoolean(const QString& key, const QString& text)
{
    const QString value = text.trimmed();
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw Error(NotBooleanText.arg(key, text));
}

// Base 10 and the qint32 range are enforced by toInt: " 12 " gives 12 and "-3" gives -3, while
// "1.5", "0x10" and 2147483648 throw.
qint32 parseNumber(const QString& key, const QString& text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw Error(NotNumberText.arg(key, text));
    return value;
}

} // namespace

CheckerOptions CheckerOptions::Read(const ServiceEntry& entry, const DeviceInformation& device)
{
    CheckerOptions options;
    options.SwitchText = entry.FindOption(keys::SignatureCheckEnabled).value_or(keys::FalseWord);
    AppLog::Log(QStringLiteral("Signature check switch: ") + options.SwitchText);
    options.Enabled = options.SwitchText.compare(deployment::signing::CheckOnWord, Qt::CaseInsensitive) == 0;
    if (!options.Enabled)
        return options;

    // All four texts are fetched before the first is parsed, so a missing option is reported ahead
    // of a malformed one.
    const QString pressure = entry.Option(keys::SignatureRequirePressure);
    const QString points = entry.Option(keys::SignatureThresholdA);
    const QString width = entry.Option(keys::SignatureThresholdB);
    const QString height = entry.Option(keys::SignatureThresholdC);
    options.RequirePressure = parseBoolean(keys::SignatureRequirePressure, pressure);
    options.MinPoints = parseNumber(keys::SignatureThresholdA, points);
    options.MinWidth = parseNumber(keys::SignatureThresholdB, width);
    options.MinHeight = parseNumber(keys::SignatureThresholdC, height);
    options.ApplyDeviceRule(device);
    return options;
}

void CheckerOptions::ApplyDeviceRule(const DeviceInformation& device)
{
    // Reset first, so applying the rule again for another device leaves no old divisor behind. A
    // divisor of 10 needs both texts: FineGridText is not looked at unless PenDeviceText was
    // found. Both matches are case-sensitive.
    Divisor = 1;
    if (!device.Device11().trimmed().contains(PenDeviceText))
        return;
    RequirePressure = true;
    AppLog::Log(QStringLiteral("Signature check: this device always requires pressure."));
    if (device.Device13().trimmed().contains(FineGridText))
        Divisor = 10;
}

} // namespace penmark
