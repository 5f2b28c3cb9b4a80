#include "app/services/LocationReader.h"

#include <QGeoPositionInfoSource>

namespace penmark {

LocationReader::LocationReader()
    : LocationReader([] { return std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)); },
                     DefaultTimeLimit)
{
}

LocationReader::LocationReader(SourceFactory factory, std::chrono::milliseconds timeLimit)
    : m_factory(std::move(factory))
    , m_timeLimit(timeLimit)
{
}

QCoro::Task<std::optional<DeviceLocation>> LocationReader::ReadAsync(std::function<void(const QString&)>) const
{
    co_return std::nullopt;
}

} // namespace penmark
