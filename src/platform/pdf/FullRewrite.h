#pragma once

#include <QByteArray>

class QPDF;

namespace penmark::pdf {

// Whole-document rewrites with qpdf, for documents that cannot take an
// incremental update. Both throw PdfError when qpdf cannot write.
class FullRewrite
{
public:
    // `source` rewritten without encryption, with a fresh cross-reference
    // table (which also repairs what qpdf had to reconstruct on reading).
    static QByteArray Plain(QPDF& source);
    // The plain document `plain` rewritten with the encryption of
    // `encryptedSource` (same method, keys and permissions).
    static QByteArray Encrypted(const QByteArray& plain, QPDF& encryptedSource);
};

} // namespace penmark::pdf
