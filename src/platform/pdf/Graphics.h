#pragma once

#include <QPointF>
#include <QSizeF>

namespace penmark::pdf {

class Bitmap;
struct DocumentData;

// Draws on one page. Coordinates are points on the page as a viewer shows
// it: origin at its top-left corner, y growing downwards (see PageGeometry).
class Graphics
{
public:
    Graphics(DocumentData* document, int pageIndex);

    // Draws `bitmap` upright, stretched over the rectangle with its top-left
    // corner at `location` and the given size, over the page's content.
    // Throws PdfError for a size or position that is not finite, a negative
    // size, a rectangle that shares no part of the page (touching its edge
    // is not enough), one whose numbers are beyond what a document can hold
    // (PdfSyntax::Writable), or a closed document. Nothing is drawn then.
    void DrawImage(const Bitmap& bitmap, QPointF location, QSizeF size);

private:
    DocumentData* d;
    int m_pageIndex;
};

} // namespace penmark::pdf
