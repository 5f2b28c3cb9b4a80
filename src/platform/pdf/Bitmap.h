#pragma once

#include <QByteArray>
#include <QImage>

namespace penmark::pdf {

// A raster image to draw on a page, decoded from its encoded bytes (PNG,
// JPEG and the other formats Qt reads). Its size is in pixels.
class Bitmap
{
public:
    // Throws PdfError when the bytes are not an image that can be decoded.
    explicit Bitmap(const QByteArray& encoded);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    bool HasAlpha() const { return m_image.hasAlphaChannel(); }

    // The pixels as 8-bit RGB samples, row by row from the top, and the
    // 8-bit alpha samples in the same order (empty when HasAlpha is false).
    QByteArray ColourSamples() const;
    QByteArray AlphaSamples() const;

private:
    QImage m_image;
};

} // namespace penmark::pdf
