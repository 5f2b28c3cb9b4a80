/*
 * Decodes an encoded image once, in the constructor, into one of two packed layouts, and splits it
 * on request into a colour plane and an alpha plane. The stored format doubles as the flag both
 * sample methods branch on: RGBA8888 holds four bytes a pixel, RGB888 holds three and has no alpha
 * plane.
 */
#include "platform/pdf/Bitmap.h"

#include "platform/pdf/PdfError.h"

namespace penmark::pdf {

Bitmap::Bitmap(const QByteArray& encoded)
{
    QImage image;
    if (encoded.isEmpty() || !image.loadFromData(encoded) || image.isNull())
        throw PdfError(QStringLiteral("The signature image cannot be decoded."));
    // Colour and alpha are written apart, so keep them unpremultiplied.
    m_image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

QByteArray Bitmap::ColourSamples() const
{
    const int width = m_image.width();
    QByteArray samples;
    samples.reserve(qsizetype(width) * m_image.height() * 3);
    const bool alpha = m_image.format() == QImage::Format_RGBA8888;
    for (int y = 0; y < m_image.height(); ++y) {
        // QImage pads scan lines to a multiple of four bytes, so rows are fetched one by one: 5
        // RGB888 pixels fill 15 of 16 bytes, and the padding must stay out.
        const auto* row = reinterpret_cast<const char*>(m_image.constScanLine(y));
        if (!alpha) {
            samples.append(row, qsizetype(width) * 3);
            continue;
        }
        for (int x = 0; x < width; ++x)
            samples.append(row + x * 4, 3);
    }
    return samples;
}

QByteArray Bitmap::AlphaSamples() const
{
    if (m_image.format() != QImage::Format_RGBA8888)
        return {};
    const int width = m_image.width();
    QByteArray samples;
    samples.reserve(qsizetype(width) * m_image.height());
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(m_image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            samples.append(row[x * 4 + 3]);
    }
    return samples;
}

} // namespace penmark::pdf
