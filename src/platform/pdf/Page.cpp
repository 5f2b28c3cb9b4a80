/*
 * Looks up a page's displayed size and hands out its drawing surface, leaving the checks to
 * DocumentData.
 */
#include "platform/pdf/Page.h"

#include "platform/pdf/DocumentData.h"

namespace penmark::pdf {

Page::Page(DocumentData* document, int index)
    : d(document)
    , m_index(index)
{
}

QSizeF Page::Size() const
{
    return d->Geometry(m_index).DisplayedSize();
}

pdf::Graphics Page::Graphics() const
{
    // Fails here already, not at the first drawing.
    d->PageAt(m_index);
    return pdf::Graphics(d, m_index);
}

} // namespace penmark::pdf
