#pragma once

#include "app/foundation/Certificate.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

namespace soap {
struct BasicHttpBinding;
}

class Service1Client;
class Service1Record14;
class Service1TaskWrapper;

// Prepares one service-1 client from the application's built-in server
// configuration, for a request of two texts enveloped for the server.
// The service address must be on a trusted host, as for ServiceAccess.
class ServiceClientFactory
{
public:
    // Sets the default web proxy's credentials as ServiceAccess does, builds
    // the binding, reads the built-in configuration (`configurationText`
    // replaces it; tests pass their own) and makes the client and its
    // wrapper. Throws penmark::Error when the configuration has no server
    // entry, no service address, an untrusted host or no server certificate.
    explicit ServiceClientFactory(const std::optional<QString>& configurationText = std::nullopt);
    ~ServiceClientFactory();
    ServiceClientFactory(const ServiceClientFactory&) = delete;
    ServiceClientFactory& operator=(const ServiceClientFactory&) = delete;

    // The client certificate from the file service; throws penmark::Error
    // when there is none or it does not open.
    Certificate GetClientCertificate() const;

    // Sends the two texts, each enveloped for the server certificate, with a
    // header of the device texts and the client certificate (no timestamp, no
    // signature). The call is started before this returns.
    QCoro::Task<std::shared_ptr<Service1Record14>> SendRequestAsync(const QString& first, const QString& second);

    const Certificate& ServerCertificate() const { return m_serverCertificate; }
    void SetServerCertificate(const Certificate& certificate) { m_serverCertificate = certificate; }
    Service1TaskWrapper& Wrapper() const { return *m_wrapper; }

private:
    std::shared_ptr<soap::BasicHttpBinding> m_binding;
    Certificate m_serverCertificate;
    std::unique_ptr<Service1TaskWrapper> m_wrapper;
};

} // namespace penmark
