#pragma once

#include "app/foundation/Certificate.h"
#include "app/foundation/DeviceInformation.h"
#include "app/foundation/RequestDefinition.h"
#include "app/foundation/RequestHolder.h"
#include "app/models/StoredRequest.h"
#include "app/services/DeviceLocation.h"
#include "app/services/LocationReader.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace penmark {

namespace soap {
class ClientBase;
struct BasicHttpBinding;
} // namespace soap

class Service1Record17;
class Service1Record22;
class Service1Record45;
class Service1Record47;
class Service2Record05;
class Service2Record10;

// The one object through which the application reaches the two SOAP
// services (SharedServices::Access() is the shared instance).
//
// Every operation makes its own client over SharedBinding() for one call and
// closes it on every way out. Service-1 requests carry a header with the
// device texts and the client certificate, a local timestamp and a signature
// (SHA-256, the client certificate's key) over Value015, the separator and
// Timestamp; their payload values are enveloped (CMS) for the server
// certificate. Service-2 requests carry an unsigned header and values
// encrypted with a key the request shares with the server.
//
// Service addresses and the server certificate come from the request's
// server configuration, and a service address is used only when its host is
// one of the deployment's trusted hosts (deployment.json, "trustedHosts"):
// anything else fails before a client exists, so no credential, header or
// payload ever goes to another host.
//
// Failures are penmark::Error (HTTP failures HttpError with their status;
// SOAP faults soap::FaultException), logged once by the operation and passed
// on. Main thread only; operations may overlap (they share the binding).
class ServiceAccess
{
public:
    // Builds the shared binding (transport security, 10-minute time-outs,
    // the largest sizes, the default web proxy; Basic credentials when the
    // service user name and password are both set) and gives the default web
    // proxy the stored proxy credentials when both are set (otherwise none).
    // Never throws: a failure is logged and the object keeps what was built.
    ServiceAccess();
    ~ServiceAccess();
    ServiceAccess(const ServiceAccess&) = delete;
    ServiceAccess& operator=(const ServiceAccess&) = delete;

    // Gives the default web proxy the stored proxy user name and password
    // when both are set, and no credentials otherwise.
    static void ApplyProxyCredentials();

    // The binding every client of both services is made over. ConfigureClient
    // may switch its credential type to Basic; the change holds for every
    // later client.
    const std::shared_ptr<soap::BasicHttpBinding>& SharedBinding() const { return m_binding; }

    // The base address of the request in hand (the request workflow sets it
    // at every run); kept for the pages, not used by the operations.
    const QString& BaseAddress() const { return m_baseAddress; }
    void SetBaseAddress(const QString& address) { m_baseAddress = address; }

    // Prepares a client just made over SharedBinding(): when the service user
    // name and password are both set, the client answers the service's
    // request for credentials with them (HTTP 401 with a challenge; only over
    // TLS) and the shared binding switches to Basic. Connections always
    // use TLS 1.2 or later. A null client changes nothing.
    void ConfigureClient(soap::ClientBase* client);

    // ---- Certificates ------------------------------------------------------------

    // The client certificate with its private key, from the bytes and
    // password the platform file service holds, read at every call (the
    // certificate opened from them is kept while they stay the same). Nothing
    // when there is no file service, no certificate or the password does not
    // open it (logged as an error).
    std::optional<Certificate> GetClientCertificate() const;

    // The same certificate, read through a new short-lived instance.
    static std::optional<Certificate> ReadClientCertificate();

    // Takes the certificate record service 2 hands out (PKCS#12 bytes in
    // Value150, its password encrypted under `keyText` in Value248) and makes
    // it the stored client certificate. It replaces the stored one only when
    // the bytes open with the password, carry a private key and the file
    // service saved them; otherwise it throws penmark::Error (logged) and the
    // stored certificate is unchanged.
    void ImportCertificate(const Service2Record05& record, const QString& keyText);

    // The certificate with this thumbprint (upper-case hex text as UTF-8
    // bytes) in the personal certificate store, or nothing (a failure is
    // logged).
    std::optional<Certificate> FindCertificate(const QByteArray& thumbprint) const;

    // Adds a certificate (DER, PEM or PKCS#12 without a password) to the
    // personal certificate store; a failure is logged and goes no further.
    void InstallCertificate(const QByteArray& bytes);

    // Hands the certificate and its password to the platform file service:
    // true when it stored them. Throws penmark::Error for a missing or empty
    // password; a failure of the file service is logged and answers false.
    QCoro::Task<bool> SaveFileAsync(QByteArray certificate, QByteArray password);

    // ---- Keys, location, service results ------------------------------------------

    // A text of n characters whose codes are n bytes of the cryptographic
    // random generator (each character U+0000 to U+00FF; a zero byte gives
    // U+0000 inside the text). Used as the key text of a document. Nothing
    // when n is negative or the generator fails (logged as an error).
    std::optional<QString> GenerateRandomKey(int n) const;

    // One reading of the device's position within the reader's time limit
    // (2 seconds). The reading is kept as LastLocation(), also when it is
    // nothing; when the reading fails LastLocation() stays as it was. Never
    // throws; answers LastLocation().
    QCoro::Task<std::optional<DeviceLocation>> GetCurrentLocationAsync();
    std::optional<DeviceLocation> LastLocation() const;

    // Starts one reading as GetCurrentLocationAsync takes it, without
    // waiting for it: its answer becomes LastLocation() when it arrives,
    // also after this object is gone from the caller's view. Does nothing
    // while a reading is on its way, and nothing once a reading found that
    // the machine has no position source (until the reader is replaced).
    // The signing page starts one when it appears, and each submission
    // starts one instead of waiting: a submission goes out with whatever
    // reading arrived by then, and a source that never answers holds up
    // nobody. Never throws.
    void StartLocationReading();

    // The reader both use (tests give their own source and a short limit).
    void SetLocationReader(LocationReader reader);

    // Checks a service-2 result: status 0 hands the payload to the platform
    // file service; any other status throws penmark::Error naming it.
    void StoreServiceResult(const Service2Record10& result);

    // ---- Document submission ------------------------------------------------------

    // Submits one signing item of `job`: the signature image, the signature
    // data encrypted under a fresh random document key (the key enveloped for
    // the server), the device's log text and the item identifier, in one
    // signed request. A failing first attempt is retried once with the same
    // request. The service must accept the submission (otherwise
    // penmark::Error). After acceptance the request endpoint
    // (HeaderHttpClient::Current(), when one exists) is told the item
    // identifier; a failure of that notice is logged and the accepted result
    // is still answered. With AppState::SubmitModeText() at the
    // without-signature marker the document carries status 7 and neither
    // image nor signature data.
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentAsync(std::optional<QByteArray> image,
                                                                       std::optional<QByteArray> signatureData,
                                                                       std::shared_ptr<Service1Record17> job,
                                                                       QString itemId);

    // Submits the prepared document entries of a stored signing job in one
    // request signed over the job text, with the job text (recovered with
    // the client certificate from the stored job result, else `fallbackText`)
    // enveloped for the server. No retry, no request-endpoint notice; the
    // service must accept the submission: an answer that does not accept it
    // throws SubmissionRefused, which carries the answer.
    QCoro::Task<std::shared_ptr<Service1Record45>> SubmitDocumentsAsync(StoredRequest record,
                                                                        std::optional<QString> fallbackText);

    // ---- Other operations of service 1 ---------------------------------------------

    // Uploads the job of a prepared request (the definition's request
    // object), its document content read from the file service when the job
    // carries none and checked against its digest.
    QCoro::Task<std::shared_ptr<Service1Record47>> Service1OperationAAsync(RequestDefinition definition);

    // Fetches the signing job for the request: the job, and the result option
    // of the first server entry. Applies the entry's switch option to the
    // root page and the application's account and header texts.
    QCoro::Task<std::pair<std::shared_ptr<Service1Record17>, QString>>
    Service1OperationBAsync(RequestDefinition definition);

    // The certificate operation of the capture page: sends the request of
    // `definition` with `certificateData` (the DER bytes of the signing
    // certificate) in the request header and answers the service's record:
    // its Value163 says whether the service agreed, its Value179 is the value
    // to sign.
    QCoro::Task<std::shared_ptr<Service1Record22>> Service1OperationCAsync(RequestDefinition definition,
                                                                          QByteArray certificateData);

    // ---- Operations of service 2 ---------------------------------------------------

    // Asks service 2 (at the definition's Text6) for the client certificate,
    // imports it and confirms it (Service2OperationBAsync).
    QCoro::Task<void> Service2OperationAAsync(RequestDefinition definition);

    // Confirms the installed client certificate to service 2, stores the
    // service's payload and header value and tells the request endpoint.
    QCoro::Task<void> Service2OperationBAsync(RequestDefinition definition);

    // Asks service 2 whether the device is known; false at once when the
    // holder's configuration has no server entry.
    QCoro::Task<bool> Service2OperationCAsync(DeviceInformation information, RequestHolder holder);

private:
    // Hands the certificate and its password to the file service; see
    // SaveFileAsync.
    bool saveCredentials(const QByteArray& certificate, const QByteArray& password);
    // What the request endpoint is told once a service took an identifier.
    enum class Notice { Submitted, Registered };
    // Tells the application's request endpoint client, when one exists
    // (HeaderHttpClient::Current()): a submitted item with Request04Async, a
    // confirmed registration with Request13Async. The answer is logged; a
    // failure is logged and kept from the caller, except an HTTP 401 or 407
    // when `passCredentialFailures` (the login pages answer those).
    static QCoro::Task<void> tellEndpoint(Notice notice, QString identifier, bool passCredentialFailures);

    // The readings' shared state: a reading that ends after this object is
    // gone writes into it, not into the object.
    struct LocationState;
    static QCoro::Task<std::optional<DeviceLocation>> readLocation(std::shared_ptr<LocationState> state,
                                                                    LocationReader reader);

    std::shared_ptr<soap::BasicHttpBinding> m_binding;
    std::shared_ptr<LocationState> m_location;
    LocationReader m_locationReader;
    QString m_baseAddress;
};

} // namespace penmark
