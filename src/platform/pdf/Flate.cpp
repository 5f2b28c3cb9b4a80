/*
 * Compresses a byte array in a single zlib call, into a buffer sized beforehand for the worst
 * case.
 */
#include "platform/pdf/Flate.h"

#include "platform/pdf/PdfError.h"

#include <zlib.h>

namespace penmark::pdf {

QByteArray Flate::Compress(const QByteArray& data)
{
    // compress2 does not grow its output, so the buffer must start at this upper bound; the call
    // then sets size to the length really used.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                                 Z_DEFAULT_COMPRESSION);
    if (status != Z_OK)
        throw PdfError(QStringLiteral("The image data cannot be compressed."));
    out.resize(qsizetype(size));
    return out;
}

} // namespace penmark::pdf
