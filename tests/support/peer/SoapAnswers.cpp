/*
 * Builds the scripted SOAP responses as text, from the inside out: the result or fault element,
 * then the response element, then the envelope, then the HTTP response. The prefixes s and i are
 * declared only on the envelope, so the inner pieces are valid XML only once Envelope has wrapped
 * them.
 */
#include "peer/SoapAnswers.h"

#include "deployment/ServiceOperationTexts.h"

namespace penmark::peer {

namespace {

PeerResponse soap(int status, const QString& body)
{
    return PeerResponse::Text(status, SoapAnswers::Envelope(body), "text/xml; charset=utf-8");
}

QString response(const QString& operation, const QString& ns, const QString& inside)
{
    // One arg call with three strings fills the places in a single pass, so a %1 or %2 inside the
    // content stays as it is; chained calls would replace it.
    return QStringLiteral("<o:%1 xmlns:o=\"%2\">%3</o:%1>")
        .arg(deployment::ResponseElementName(operation), ns, inside);
}

} // namespace

PeerResponse SoapAnswers::Result(const QString& operation, const QString& serviceNamespace, const QString& content,
                                 const QString& contentNamespace)
{
    const QString result = deployment::ResultElementName(operation);
    // The declaration sets the default namespace for unprefixed content; the result element itself
    // keeps the service namespace through its o prefix.
    const QString declaration =
        contentNamespace.isEmpty() ? QString() : QStringLiteral(" xmlns=\"%1\"").arg(contentNamespace);
    return soap(200, response(operation, serviceNamespace,
                              QStringLiteral("<o:%1%2>%3</o:%1>").arg(result, declaration, content)));
}

PeerResponse SoapAnswers::NilResult(const QString& operation, const QString& serviceNamespace)
{
    return soap(200, response(operation, serviceNamespace,
                              QStringLiteral("<o:%1 i:nil=\"true\"/>").arg(deployment::ResultElementName(operation))));
}

PeerResponse SoapAnswers::NoResult(const QString& operation, const QString& serviceNamespace)
{
    return soap(200, response(operation, serviceNamespace, QString()));
}

PeerResponse SoapAnswers::Fault(const QString& code, const QString& faultString, const QString& detail)
{
    // Both texts are escaped here, unlike detail. A code such as s:Client resolves because the
    // envelope binds s.
    QString fault = QStringLiteral("<s:Fault><faultcode>%1</faultcode><faultstring xml:lang=\"en-US\">%2</faultstring>")
                        .arg(Escaped(code), Escaped(faultString));
    if (!detail.isEmpty())
        fault += QStringLiteral("<detail>%1</detail>").arg(detail);
    fault += QStringLiteral("</s:Fault>");
    return soap(500, fault);
}

QByteArray SoapAnswers::Envelope(const QString& body)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body>%1</s:Body></s:Envelope>")
        .arg(body)
        .toUtf8();
}

QString SoapAnswers::Escaped(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first, or the entities added after it would be escaped again: a<b would
    // become a&amp;lt;b.
    escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    // XML parsers turn a literal carriage return into a line feed; the character reference
    // survives parsing.
    escaped.replace(u'\r', QStringLiteral("&#xD;"));
    return escaped;
}

} // namespace penmark::peer
