/*
 * Fills a snapshot of device texts from the registered service in one pass at construction. Later
 * reads answer the stored texts, while LiveValue looks the service up again and lets its errors
 * reach the caller.
 */
#include "app/foundation/DeviceInformation.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IDeviceInfoService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"

#include <QSysInfo>

namespace penmark {

namespace {

std::shared_ptr<IDeviceInfoService> deviceService()
{
    auto service = ui::DependencyService::Get<IDeviceInfoService>();
    if (!service)
        throw Error(QStringLiteral("No device-information service is registered"));
    return service;
}

} // namespace

DeviceInformation::DeviceInformation()
{
    try {
        const auto service = deviceService();
        m_deviceId = service->CurrentDeviceId();
        m_device17 = service->ApplicationName();
        m_device16 = service->VersionText();
        m_summaryLines = service->SummaryLines();
        // The service's type name decides the source: a full service supplies these texts itself,
        // any other leaves them to QSysInfo.
        if (service->ServiceTypeName() == FullServiceTypeName) {
            m_device11 = service->DeviceDescription();
            m_device12 = service->DeviceModel();
            m_device13 = service->SystemVersion();
            m_secondDeviceId = service->SecondDeviceId();
        } else {
            m_device12 = QSysInfo::currentCpuArchitecture();
            m_device13 = QSysInfo::prettyProductName();
            m_device11 = m_device12 + Separator + m_device13;
            // Without a full service both identifiers are the same text.
            m_secondDeviceId = m_deviceId;
        }
    } catch (const std::exception& error) {
        // Members assigned before the failing call keep their values; the later ones stay null or
        // empty.
        AppLog::Failure(QStringLiteral("Reading the device information failed:"), error);
    }
}

QString DeviceInformation::LiveValue() const
{
    return deviceService()->LiveValue();
}

QStringList DeviceInformation::TakeSummaryLines()
{
    return std::exchange(m_summaryLines, QStringList());
}

} // namespace penmark
