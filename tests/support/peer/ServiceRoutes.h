#pragma once

#include "peer/PeerRoute.h"
#include "peer/ServiceKeys.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace penmark::peer {

// One value of a SOAP request as the services read it: the path of its
// element below the operation element (local names joined with '/', e.g.
// "arg0/Header/Value015" or "arg0/Value168/Service1Record20/Value174"), its
// text, and, when the text is Base64 of an enveloped-data message for the
// services' certificate, what it opened to.
struct ReceivedValue
{
    QString Path;
    QString Text;
    std::optional<QByteArray> Opened;
};

// One SOAP call the services received, read as they read it.
struct ServiceCall
{
    QString Operation;
    QList<ReceivedValue> Values;
    // The request header's certificate (DER) and signature, and whether the
    // signature verifies over the header's signed text (Value015, the
    // separator, Timestamp). False when there is no header signature.
    QByteArray CertificateDer;
    QByteArray Signature;
    QByteArray SignedText;
    bool SignatureVerified = false;

    // The first value at the path; nothing when there is none (or it is nil).
    std::optional<QString> Value(const QString& path) const;
    // What the first value at the path opened to; nothing when it did not.
    std::optional<QByteArray> Opened(const QString& path) const;
    // Every value at the path, in order.
    QList<ReceivedValue> All(const QString& path) const;
    // True when the header's signature verifies over `data` with the
    // header's certificate.
    bool SignatureVerifies(const QByteArray& data) const;
};

// The services' side of SOAP calls: a handler that reads each request as the
// services do (opening every envelope with the services' key and checking
// the header signature), records it, and answers with scripted responses.
//
//     ServiceRoutes services(ServiceKeys::ForTests());
//     Peer().AddRoute({"POST", path, action, services.Recording({SoapAnswers::Result(...)})});
//     ... services.Calls().at(0).Opened("arg0/Value155") ...
class ServiceRoutes
{
public:
    explicit ServiceRoutes(const ServiceKeys& keys);

    // Records each request, then gives the scripted answers in turn (the
    // last one repeats).
    PeerHandler Recording(QList<PeerResponse> answers);

    // Every call read so far, in order of arrival.
    const QList<ServiceCall>& Calls() const { return *m_calls; }

    // Reads a SOAP request body as the services do.
    static ServiceCall Read(const QByteArray& body, const ServiceKeys& keys);

private:
    const ServiceKeys* m_keys;
    std::shared_ptr<QList<ServiceCall>> m_calls;
};

} // namespace penmark::peer
