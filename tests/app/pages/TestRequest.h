#pragma once

#include <QString>

#include <optional>

namespace penmark::test {

// A request text for the root page: Base64 of the request XML with the
// children given (a missing child is left out, so that the reader yields a
// null text for it).
struct TestRequest
{
    QString Id = QStringLiteral("request-1");
    std::optional<QString> Kind = QStringLiteral("Sign");
    std::optional<QString> Data = QStringLiteral("cmVxdWVzdCBkYXRh"); // "request data"
    std::optional<QString> Endpoint;
    std::optional<QString> Configuration;
    std::optional<QString> Session;

    QString Text() const
    {
        QString xml = QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><RequestId>%1</RequestId>").arg(Id);
        const auto child = [&xml](const char* name, const std::optional<QString>& value) {
            if (value)
                xml += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value->toHtmlEscaped());
        };
        child("Kind", Kind);
        child("Data", Data);
        child("RequestEndpoint", Endpoint);
        child("ServerConfiguration", Configuration);
        child("TextD", Session);
        xml += QStringLiteral("</SigningRequest>");
        return QString::fromLatin1(xml.toUtf8().toBase64());
    }
};

} // namespace penmark::test
