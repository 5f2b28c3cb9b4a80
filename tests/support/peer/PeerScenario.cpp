/*
 * Turns a JSON scenario into routes, a certificate choice and optional proxy credentials, and
 * installs the routes and the proxy on a peer. Load reads the file and passes its bytes to Parse
 * together with the file's folder, from which relative "bodyFile" paths are resolved. Parse builds
 * each scripted answer with response() and wraps a route's answers into one handler. Faults found
 * here are thrown by fail(), and Load puts the scenario's path in front of them. Apply does not
 * pass Identity on; it is there for the caller to read.
 */
#include "peer/PeerScenario.h"

#include "peer/CommandService.h"
#include "peer/EndpointService.h"
#include "peer/LocalPeer.h"
#include "peer/SoapAnswers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace penmark::peer {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

QString text(const QJsonObject& object, const char* name)
{
    // A missing or null entry gives an empty string, but another type is refused: "path": 5 would
    // otherwise turn into an empty path, which matches every request.
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isUndefined() && !value.isNull() && !value.isString())
        fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(name)));
    return value.toString();
}

// The service namespace of a SOAP action "<namespace>/<contract>/<operation>".
QString namespaceOfAction(const QString& action)
{
    // Cuts at the second slash from the end: "urn:a/IService/Send" gives "urn:a", and an action
    // with fewer than two slashes gives an empty string. The test for operationSlash > 0 matters
    // because a start index of -1 would make lastIndexOf search from the end again.
    const qsizetype operationSlash = action.lastIndexOf(u'/');
    const qsizetype contractSlash = operationSlash > 0 ? action.lastIndexOf(u'/', operationSlash - 1) : -1;
    return contractSlash > 0 ? action.left(contractSlash) : QString();
}

// The body comes from the first of "soap", "fault" or plain "body"/"bodyFile" that applies. The
// transport settings after that are applied to all three kinds, so a SOAP answer can be delayed,
// cut or trickled as well.
PeerResponse response(const QJsonObject& object, const QString& soapAction, const QString& folder)
{
    PeerResponse answer;
    if (object.contains(QLatin1String("soap"))) {
        const QJsonObject soap = object.value(QLatin1String("soap")).toObject();
        const QString operation = text(soap, "operation");
        QString ns = text(soap, "namespace");
        if (ns.isEmpty())
            ns = namespaceOfAction(soapAction);
        if (operation.isEmpty() || ns.isEmpty())
            fail(QStringLiteral("a \"soap\" answer needs \"operation\" and \"namespace\" (or the route's soapAction)"));
        // An explicit null and a missing "result" are different answers, so the two are told apart
        // before the value is read as a string.
        const QJsonValue result = soap.value(QLatin1String("result"));
        if (result.isNull())
            answer = SoapAnswers::NilResult(operation, ns);
        else if (result.isUndefined())
            answer = SoapAnswers::NoResult(operation, ns);
        else
            answer = SoapAnswers::Result(operation, ns, result.toString(), text(soap, "contentNamespace"));
    } else if (object.contains(QLatin1String("fault"))) {
        const QJsonObject fault = object.value(QLatin1String("fault")).toObject();
        answer = SoapAnswers::Fault(text(fault, "code"), text(fault, "string"), text(fault, "detail"));
    } else {
        answer.Status = 200;
        const QString bodyFile = text(object, "bodyFile");
        if (!bodyFile.isEmpty()) {
            // The file is read while the scenario is parsed, so later changes to it do not show in
            // the answers. An absolute "bodyFile" is used as it is.
            QFile file(QDir(folder).absoluteFilePath(bodyFile));
            if (!file.open(QIODevice::ReadOnly))
                fail(QStringLiteral("the body file %1 cannot be read").arg(bodyFile));
            answer.Body = file.readAll();
        } else {
            answer.Body = text(object, "body").toUtf8();
        }
    }
    // Comes after the body is built so that it replaces the status set there, for a SOAP answer or
    // fault too.
    if (object.contains(QLatin1String("status")))
        answer.Status = object.value(QLatin1String("status")).toInt();
    answer.DelayMs = object.value(QLatin1String("delayMs")).toInt();
    answer.CloseConnection = object.value(QLatin1String("close")).toBool();
    answer.Chunked = object.value(QLatin1String("chunked")).toBool();
    // The default of -1 keeps a missing key at "not set". A default of 0 would announce an empty
    // body, and for "cutAfter" below would cut off every body.
    answer.AnnouncedLength = qint64(object.value(QLatin1String("announcedLength")).toDouble(-1));
    answer.TrickleMs = object.value(QLatin1String("trickleMs")).toInt();
    answer.CutAfter = qint64(object.value(QLatin1String("cutAfter")).toDouble(-1));
    const QJsonObject headers = object.value(QLatin1String("headers")).toObject();
    // These are added behind the headers the answer already has and do not replace them. A JSON
    // object holds one value per key, so a name cannot be repeated here.
    for (auto header = headers.begin(); header != headers.end(); ++header)
        answer.Headers.append(QPair<QByteArray, QByteArray>(header.key().toUtf8(), header.value().toString().toUtf8()));
    return answer;
}

PeerIdentity identity(const QString& name)
{
    // A new identity must be added to this list, and its name to the message below, before a
    // scenario can choose it.
    for (PeerIdentity candidate : {PeerIdentity::Trusted, PeerIdentity::Untrusted, PeerIdentity::WrongHost}) {
        if (PeerCertificates::IdentityName(candidate) == name)
            return candidate;
    }
    fail(QStringLiteral("\"identity\" must be trusted, untrusted or wrong-host"));
}

} // namespace

PeerScenario PeerScenario::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The scenario %1 cannot be read: %2").arg(path, file.errorString()));
    // Parse knows no file name, so its errors are caught here and thrown again with the path.
    try {
        return Parse(file.readAll(), QFileInfo(path).absolutePath());
    } catch (const std::runtime_error& error) {
        fail(QStringLiteral("The scenario %1 is not valid: %2").arg(path, QString::fromUtf8(error.what())));
    }
}

PeerScenario PeerScenario::Parse(const QByteArray& json, const QString& folder)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QStringLiteral("not a JSON object (%1)").arg(error.errorString()));
    const QJsonObject root = document.object();

    PeerScenario scenario;
    if (root.contains(QLatin1String("identity")))
        scenario.Identity = identity(text(root, "identity"));
    // The key alone asks for a proxy: an empty object still sets ProxyCredentials, with an empty
    // name and password, and Apply then starts the proxy.
    if (root.contains(QLatin1String("proxy"))) {
        const QJsonObject proxy = root.value(QLatin1String("proxy")).toObject();
        scenario.ProxyCredentials = Proxy{text(proxy, "userName"), text(proxy, "password")};
    }
    for (const QJsonValue& value : root.value(QLatin1String("routes")).toArray()) {
        const QJsonObject object = value.toObject();
        PeerRoute route;
        route.Method = text(object, "method").toUtf8();
        route.Path = text(object, "path");
        route.SoapAction = text(object, "soapAction");
        QList<PeerResponse> responses;
        for (const QJsonValue& answer : object.value(QLatin1String("responses")).toArray())
            responses.append(response(answer.toObject(), route.SoapAction, folder));
        // Must be checked before Scripted, which would fill an empty list with a 204 answer and so
        // hide the mistake.
        if (responses.isEmpty())
            fail(QStringLiteral("every route needs at least one entry in \"responses\""));
        route.Handler = PeerRoute::Scripted(std::move(responses));
        scenario.Routes.append(std::move(route));
    }
    // The two services' routes go behind the listed ones, and Apply adds them to the peer in that
    // order.
    if (root.contains(QLatin1String("requestEndpoint")))
        scenario.Routes.append(
            EndpointService::FromScenario(root.value(QLatin1String("requestEndpoint")).toObject(), folder).Route());
    if (root.contains(QLatin1String("commandService")))
        scenario.Routes.append(
            CommandService::FromScenario(root.value(QLatin1String("commandService")).toObject(), folder).Route());
    return scenario;
}

PeerResponse PeerScenario::ParseAnswer(const QJsonObject& object, const QString& folder, const QString& soapAction)
{
    return response(object, soapAction, folder);
}

void PeerScenario::Apply(LocalPeer& peer) const
{
    // Copies of a scripted route share its counter, so a scenario applied to a second peer goes on
    // with the answers where the first one stands.
    for (const PeerRoute& route : Routes)
        peer.AddRoute(route);
    if (ProxyCredentials)
        peer.StartProxy(ProxyCredentials->UserName, ProxyCredentials->Password);
}

} // namespace penmark::peer
