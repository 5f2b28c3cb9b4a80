#pragma once

#include <QByteArray>

namespace penmark::pdf {

// The /FlateDecode filter's encoder (zlib format).
class Flate
{
public:
    // Throws PdfError when zlib fails.
    static QByteArray Compress(const QByteArray& data);
};

} // namespace penmark::pdf
