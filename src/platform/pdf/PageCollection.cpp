/*
 * Counts pages and hands out page handles, checking the document at each call.
 */
#include "platform/pdf/PageCollection.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfError.h"

namespace penmark::pdf {

PageCollection::PageCollection(DocumentData* document)
    : d(document)
{
}

int PageCollection::Count() const
{
    // Without a document there are no pages; a closed one throws instead.
    if (!d)
        return 0;
    d->RequireOpen();
    return int(d->Pages.size());
}

Page PageCollection::At(int index) const
{
    if (!d)
        throw PdfError(QStringLiteral("The PDF document is closed."));
    d->PageAt(index);
    return Page(d, index);
}

} // namespace penmark::pdf
