#pragma once

#include <QByteArray>

namespace penmark::test {

// A one-page document (200 x 100 points) signed in a signature field: a
// detached CMS signature (/adbe.pkcs7.detached) over the /ByteRange, that is
// every byte except the signature's own /Contents value, made with a fresh
// self-signed RSA certificate. The page's resources are inherited from the
// page tree and its content is a single stream.
QByteArray MakeSignedPdf();

} // namespace penmark::test
