#pragma once

#include "app/foundation/Certificate.h"
#include "app/foundation/ServerConfiguration.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

class DeviceInformation;
class ServiceAccess;
class Service1Record04;
class Service1Record05;
class Service1Record16;
class Service1RequestHeader;
class Service1TaskWrapper;

// The steps every signed call of service 1 shares: the configuration and its
// first server entry, a client for the entry's (trusted) service address over
// the shared binding, configured and wrapped for this one call, the request
// header with the device texts and a certificate, its timestamp and
// signature, and the envelopes for the server certificate. The client's close
// is started (not awaited) when the call object goes, on every way out.
class Service1Call
{
public:
    // Reads the configuration text. No server entry fails with
    // `noServerText`; an empty service address with the shared text; an
    // address that is not a trusted https host is refused. Then makes the
    // client and its wrapper.
    Service1Call(ServiceAccess& access, const QString& configurationText, const QString& noServerText);
    ~Service1Call();
    Service1Call(const Service1Call&) = delete;
    Service1Call& operator=(const Service1Call&) = delete;

    const ServerConfiguration& Configuration() const { return m_configuration; }
    const ServiceEntry& Entry() const { return m_configuration.At(0); }
    Service1TaskWrapper& Wrapper() const { return *m_wrapper; }

    // A header with the device identifier (Value012), the device description
    // (Value015) and the certificate (Base64 of its DER bytes).
    static std::shared_ptr<Service1RequestHeader> NewHeader(const DeviceInformation& device,
                                                            const QByteArray& certificateDer);
    // The same with the client certificate (none: no certificate).
    static std::shared_ptr<Service1RequestHeader> NewHeader(const DeviceInformation& device,
                                                            const std::optional<Certificate>& clientCertificate)
    {
        return NewHeader(device, clientCertificate ? clientCertificate->Der() : QByteArray());
    }
    // Sets the header's timestamp (local time now) and its signature over
    // Value015, the separator and Timestamp. Throws penmark::Error when there
    // is no client certificate or the signature comes out empty.
    static void SignHeader(Service1RequestHeader& header, const std::optional<Certificate>& clientCertificate);
    // The text a header's signature is made over.
    static QByteArray SignedText(const Service1RequestHeader& header);
    // The signature of `data` with the client certificate; throws
    // penmark::Error when there is none or the signature comes out empty.
    static QByteArray Sign(const QByteArray& data, const std::optional<Certificate>& clientCertificate);

    // The first entry's server certificate; throws penmark::Error when the
    // option is missing or is not a certificate.
    const Certificate& ServerCertificate();
    // `content` enveloped (CMS) for the server certificate. Throws
    // penmark::Error when it cannot be: nothing is sent in its place.
    QByteArray Envelope(const QByteArray& content);

    // The device flag record (true, the device's description lines).
    static std::shared_ptr<Service1Record16> DeviceFlagRecord(const DeviceInformation& device);
    // The address record: the first entry's three further addresses.
    std::shared_ptr<Service1Record05> AddressRecord() const;
    // A configuration record whose first text is `text`.
    static std::shared_ptr<Service1Record04> ConfigurationRecord(const QString& text);

    // The service's text operation that precedes every submission and
    // upload; its answer is not used and its failure only logged.
    QCoro::Task<void> GreetAsync(QString deviceId);

private:
    ServerConfiguration m_configuration;
    std::shared_ptr<Service1TaskWrapper> m_wrapper;
    std::optional<Certificate> m_serverCertificate;
};

} // namespace penmark
