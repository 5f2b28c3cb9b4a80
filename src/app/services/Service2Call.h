#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace penmark {

class DeviceInformation;
class RequestDefinition;
class ServiceAccess;
class Service2RequestHeader;
class Service2TaskWrapper;

// The steps the calls of service 2 share: a client for the request's
// (trusted) service-2 address over the shared binding, configured and wrapped
// for one call, the unsigned header, and the key the request shares with the
// server. The caller closes the client (CloseAsync or StartClose).
class Service2Call
{
public:
    // Refuses an address that is not a trusted https host before a client
    // exists.
    Service2Call(ServiceAccess& access, const QString& address);
    ~Service2Call();
    Service2Call(const Service2Call&) = delete;
    Service2Call& operator=(const Service2Call&) = delete;

    Service2TaskWrapper& Wrapper() const { return *m_wrapper; }
    // The end of a call whose close is awaited: closes `call` when it exists,
    // then, when the call or its close failed, logs the first failure after
    // `failureText` and throws it on.
    static QCoro::Task<void> FinishAsync(std::unique_ptr<Service2Call> call, std::exception_ptr failure,
                                         QString failureText);
    // The close, started and not awaited.
    void StartClose();

    // A header with the device identifier (Value012), the device description
    // (Value015) and, when given, a certificate (Base64 of its DER bytes).
    static std::shared_ptr<Service2RequestHeader> NewHeader(const DeviceInformation& device,
                                                            const std::optional<QByteArray>& certificateDer);
    // SHA-256 of the UTF-8 of the definition's Text4, the separator and its
    // Text5.
    static QByteArray SharedKey(const RequestDefinition& definition);
    // The UTF-8 of `text` encrypted with the shared key; throws
    // penmark::Error when it cannot be (nothing is sent in its place).
    static QByteArray Encrypt(const QString& text, const QByteArray& key);

private:
    std::shared_ptr<Service2TaskWrapper> m_wrapper;
};

} // namespace penmark
