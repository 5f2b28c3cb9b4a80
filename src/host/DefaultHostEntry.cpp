/*
 * Records that a link or a push arrived without revealing it. Both methods put a size in the log,
 * then write the same size with a digest to the trace, where the digest lets equal content be
 * recognised.
 */
#include "host/DefaultHostEntry.h"

#include "host/HostTrace.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace penmark::host {

namespace {
Q_LOGGING_CATEGORY(entryLog, "penmark.host.entry")
}

void DefaultHostEntry::OpenLink(const QString& link, const QString& sourceApplication)
{
    // The size counts UTF-16 units, so an emoji outside the basic plane counts as two.
    qCInfo(entryLog, "Received a link of %lld characters.", static_cast<long long>(link.size()));
    HostTrace::Write(QStringLiteral("link"),
                     {{QStringLiteral("length"), link.size()},
                      {QStringLiteral("digest"), HostTrace::Digest(link)},
                      {QStringLiteral("source"), sourceApplication}});
}

void DefaultHostEntry::ReceivePush(const QJsonObject& payload)
{
    const auto length = QJsonDocument(payload).toJson(QJsonDocument::Compact).size();
    qCInfo(entryLog, "Received a push payload of %lld bytes.", static_cast<long long>(length));
    HostTrace::Write(QStringLiteral("push"),
                     {{QStringLiteral("length"), length},
                      {QStringLiteral("digest"), HostTrace::Digest(payload)}});
}

} // namespace penmark::host
