#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace penmark::peer {

// A server configuration text with one server entry named `serverName` and
// its options (key, value) in the given order, as a deployment hands it out.
QString ServerConfigurationText(const QString& serverName, const QList<std::pair<QString, QString>>& options);

} // namespace penmark::peer
