/*
 * Turns the SOAP requests a peer receives into ServiceCall records and answers them from a script.
 * The handler that Recording returns passes each body through Read, which flattens the XML into
 * path and text pairs, tries to open each value as an envelope, and checks the header signature
 * last, from the values already collected. The records go into a list that the handler shares with
 * the ServiceRoutes object, so requests that arrive later also show up in Calls().
 */
#include "peer/ServiceRoutes.h"

#include "deployment/ServiceAccessTexts.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace penmark::peer {

namespace {

constexpr QLatin1String InstanceNamespace{"http://www.w3.org/2001/XMLSchema-instance"};

std::optional<QByteArray> strictBase64(const QString& text)
{
    // An empty text would decode without error to an empty array; returning nothing here keeps
    // empty elements away from OpenEnvelope.
    if (text.isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace

std::optional<QString> ServiceCall::Value(const QString& path) const
{
    for (const ReceivedValue& value : Values) {
        if (value.Path == path)
            return value.Text;
    }
    return std::nullopt;
}

std::optional<QByteArray> ServiceCall::Opened(const QString& path) const
{
    // The first match decides: when it did not open, the result is nothing even if a later value
    // at the same path did.
    for (const ReceivedValue& value : Values) {
        if (value.Path == path)
            return value.Opened;
    }
    return std::nullopt;
}

QList<ReceivedValue> ServiceCall::All(const QString& path) const
{
    // Paths carry no index, so repeated sibling elements share one path and only this method
    // reaches those after the first.
    QList<ReceivedValue> found;
    for (const ReceivedValue& value : Values) {
        if (value.Path == path)
            found.append(value);
    }
    return found;
}

bool ServiceCall::SignatureVerifies(const QByteArray& data) const
{
    return !Signature.isEmpty() && VerifySignature(CertificateDer, data, Signature);
}

// Keeps a pointer to the keys, not a copy, so they must outlive this object and every handler it
// made.
ServiceRoutes::ServiceRoutes(const ServiceKeys& keys)
    : m_keys(&keys)
    , m_calls(std::make_shared<QList<ServiceCall>>())
{
}

PeerHandler ServiceRoutes::Recording(QList<PeerResponse> answers)
{
    PeerHandler answer = PeerRoute::Scripted(std::move(answers));
    return [calls = m_calls, keys = m_keys, answer](const PeerRequest& request) {
        // Recorded before the answer is produced, so a client that has its answer can already be
        // found in Calls().
        calls->append(Read(request.Body, *keys));
        return answer(request);
    };
}

ServiceCall ServiceRoutes::Read(const QByteArray& body, const ServiceKeys& keys)
{
    ServiceCall call;
    QXmlStreamReader reader(body);
    // Element names from the operation element down; values are the
    // elements without child elements.
    QStringList path;
    int bodyDepth = -1;
    bool leaf = false;
    bool nil = false;
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (bodyDepth >= 0 && call.Operation.isEmpty()) {
                call.Operation = reader.name().toString();
            } else if (!call.Operation.isEmpty()) {
                path.append(reader.name().toString());
                // Every start element counts as a leaf until a child closes. For
                // arg0/Header/Timestamp the end of Timestamp records the value and clears the
                // flag, so the ends of Header and arg0 record nothing.
                leaf = true;
                nil = reader.attributes().value(InstanceNamespace, QLatin1String("nil")) == QLatin1String("true");
                text.clear();
            }
            if (reader.name() == QLatin1String("Body"))
                bodyDepth = 0;
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!path.isEmpty() && reader.name() == path.last()) {
                if (leaf && !nil) {
                    ReceivedValue value{path.join(QLatin1Char('/')), text, std::nullopt};
                    // Plain text that happens to be Base64, such as 1234, decodes too;
                    // OpenEnvelope then gives nothing and only Text is kept.
                    if (const auto bytes = strictBase64(text))
                        value.Opened = keys.OpenEnvelope(*bytes);
                    call.Values.append(value);
                }
                path.removeLast();
                leaf = false;
            }
            break;
        default:
            break;
        }
    }

    // The parameter name is taken from the first value: arg0/Header/Timestamp gives the prefix
    // arg0/Header/. A missing header field ends up as an empty array below, and an empty signature
    // never verifies.
    const QString header = call.Values.isEmpty() ? QString() : call.Values.first().Path.section(QLatin1Char('/'), 0, 0)
                                                                 + QStringLiteral("/Header/");
    call.CertificateDer = strictBase64(call.Value(header + QStringLiteral("Certificate")).value_or(QString()))
                              .value_or(QByteArray());
    call.Signature =
        strictBase64(call.Value(header + QStringLiteral("Signature")).value_or(QString())).value_or(QByteArray());
    call.SignedText = (call.Value(header + QStringLiteral("Value015")).value_or(QString())
                       + deployment::access::Separator
                       + call.Value(header + QStringLiteral("Timestamp")).value_or(QString()))
                          .toUtf8();
    call.SignatureVerified = call.SignatureVerifies(call.SignedText);
    return call;
}

} // namespace penmark::peer
