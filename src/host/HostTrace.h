#pragma once

#include <QJsonObject>
#include <QString>

namespace penmark::host {

// Machine-readable trace of what the host received, for tests that drive the
// penmark executable: when PENMARK_HOST_TRACE is set, every event is written
// to standard output as one compact JSON line. Events never carry a link or a
// payload in full, only its SHA-256 digest (hex) and length.
class HostTrace
{
public:
    static bool Enabled();

    // Writes {"event": event, ...fields} when tracing is enabled.
    static void Write(const QString& event, QJsonObject fields = {});

    // Hex SHA-256 of the UTF-8 text; what the trace shows instead of the text.
    static QString Digest(const QString& text);
    // Hex SHA-256 of the object in compact JSON form.
    static QString Digest(const QJsonObject& object);
};

} // namespace penmark::host
