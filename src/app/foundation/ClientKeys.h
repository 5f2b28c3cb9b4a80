#pragma once

#include "app/foundation/Certificate.h"

#include <QString>

#include <optional>

namespace penmark {

// The device's own keys: the client certificate kept by the file service and
// random key texts. Both log what fails and answer nothing then.
class ClientKeys
{
public:
    // The stored client certificate (PKCS#12 with the stored secret). The
    // bytes and the secret are read at every call; the certificate opened
    // from them is kept while they stay the same.
    static std::optional<Certificate> ReadClientCertificate();
    // A key text of `n` characters, each one random byte (0 to 255).
    static std::optional<QString> GenerateRandomKey(int n);
};

} // namespace penmark
