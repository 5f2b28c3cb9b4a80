#pragma once

#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace penmark::pdf {

// Where a page lies in its own user space and how a viewer turns it.
//
// "The page" is the visible box: the crop box clipped to the media box (the
// media box alone when there is no crop box or the two do not overlap), as
// viewers and printers show it. Its corners may lie anywhere in user space;
// the box is kept with its lower-left corner (the smaller coordinates) and a
// positive size. Rotation is the page's clockwise turn for display, a
// multiple of 90 degrees in 0..270.
//
// Displayed coordinates are points on the page as a viewer shows it, turned
// and all: origin at its top-left corner, x to the right, y downwards.
class PageGeometry
{
public:
    PageGeometry() = default;
    PageGeometry(const QRectF& visibleBox, int rotation);

    // Any /Rotate value: taken modulo 360 into 0..359, then down to a
    // quarter turn (95 is 90, -90 is 270).
    static int NormalizeRotation(long long degrees);

    // Boxes given as PDF rectangles: two opposite corners in any order.
    static QRectF NormalizeBox(double x1, double y1, double x2, double y2);
    // The visible box of a page from its media box and its crop box (an
    // empty crop box means none).
    static QRectF VisibleBox(const QRectF& mediaBox, const QRectF& cropBox);

    const QRectF& Box() const { return m_box; }
    int Rotation() const { return m_rotation; }

    // The displayed size in points (width and height swap at 90 and 270).
    QSizeF DisplayedSize() const;

    // The matrix that maps an image's unit square onto the displayed
    // rectangle `rect`, upright as the viewer shows the page, in user space:
    // the operand of the "cm" that precedes the image's "Do".
    QTransform ImageMatrix(const QRectF& rect) const;

private:
    QRectF m_box{0, 0, 612, 792};
    int m_rotation = 0;
};

} // namespace penmark::pdf
