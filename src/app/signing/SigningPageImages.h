#pragma once

#include <QPixmap>
#include <QString>

namespace penmark {

// The images of the signing pages, by their fixed names: drawn in code
// (sharp at any device pixel ratio), so no image file has to ship.
class SigningPageImages
{
public:
    // The check image of an accepted item and of one not accepted yet.
    static const QString CheckedImage;
    static const QString UncheckedImage;
    // The preview button's image.
    static const QString PreviewImage;

    // The image named `name`, `size` logical pixels square, drawn for the
    // screen's device pixel ratio; a null pixmap for an unknown name.
    static QPixmap Load(const QString& name, int size = 24);
};

} // namespace penmark
