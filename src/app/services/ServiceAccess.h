#pragma once

#include "app/foundation/Certificate.h"

#include <QString>

#include <optional>

namespace penmark {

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
};

} // namespace penmark
