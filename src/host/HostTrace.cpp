/*
 * Prints trace events to standard output, one JSON object per line, and hashes texts and objects
 * so that callers can log a digest in place of the content.
 */
#include "host/HostTrace.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <cstdio>

namespace penmark::host {

bool HostTrace::Enabled()
{
    // A variable that is set but empty counts as off.
    return !qEnvironmentVariableIsEmpty("PENMARK_HOST_TRACE");
}

void HostTrace::Write(const QString& event, QJsonObject fields)
{
    if (!Enabled())
        return;
    // Inserted last, so a field already called "event" is overwritten.
    fields.insert(QStringLiteral("event"), event);
    const QByteArray line = QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

QString HostTrace::Digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString HostTrace::Digest(const QJsonObject& object)
{
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha256).toHex());
}

} // namespace penmark::host
