/*
 * Turns the calling thread's oldest queued OpenSSL error into text.
 */
#include "app/foundation/OpenSslHandles.h"

#include <openssl/err.h>

namespace penmark::ossl {

QString LastErrorText()
{
    // Taken before the clear, which would discard it.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown OpenSSL failure");
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QString::fromLatin1(buffer);
}

} // namespace penmark::ossl
