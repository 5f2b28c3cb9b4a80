#pragma once

#include "platform/pdf/Graphics.h"

#include <QSizeF>

namespace penmark::pdf {

struct DocumentData;

// One page of an open document (a handle: valid while the document is open).
class Page
{
public:
    Page(DocumentData* document, int index);

    int Index() const { return m_index; }

    // The page as a viewer shows it, in points: its visible box (crop box
    // clipped to the media box), turned by its rotation (see PageGeometry).
    QSizeF Size() const;

    // The drawing surface of the page.
    pdf::Graphics Graphics() const;

private:
    DocumentData* d;
    int m_index;
};

} // namespace penmark::pdf
