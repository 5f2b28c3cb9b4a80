#pragma once

#include "app/foundation/Certificate.h"
#include "app/foundation/RequestDefinition.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

class Service1Record22;

// The one object through which the application reaches the two SOAP
// services (AppState::Access() is the shared instance). This part holds the
// client certificate and the random document key; the service operations
// build on them.
class ServiceAccess
{
public:
    ServiceAccess();

    // The client certificate with its private key, built anew on every call
    // from the bytes and password the platform file service holds. Nothing
    // when there is no file service, no certificate or the password does not
    // open it (logged as an error).
    std::optional<Certificate> GetClientCertificate() const;

    // The same certificate, read through a new short-lived instance.
    static std::optional<Certificate> ReadClientCertificate();

    // A text of n characters whose codes are n bytes of the cryptographic
    // random generator (each character U+0000 to U+00FF; a zero byte gives
    // U+0000 inside the text). Used as the key text of a document. Nothing
    // when n is negative or the generator fails (logged as an error).
    std::optional<QString> GenerateRandomKey(int n) const;

    // The certificate operation of the capture page: sends the request of
    // `definition` with `certificateData` (the DER bytes of the signing
    // certificate) in the request header and answers the service's record:
    // its Value163 says whether the service agreed, its Value179 is the value
    // to sign. Not available yet: the task fails with penmark::Error.
    QCoro::Task<std::shared_ptr<Service1Record22>> Service1OperationCAsync(RequestDefinition definition,
                                                                          QByteArray certificateData);
};

} // namespace penmark
