#pragma once

#include "platform/pdf/Page.h"

namespace penmark::pdf {

struct DocumentData;

// The pages of an open document, in document order.
class PageCollection
{
public:
    explicit PageCollection(DocumentData* document = nullptr);

    int Count() const;
    // The page at a zero-based index; throws PdfError when there is none.
    Page At(int index) const;

private:
    DocumentData* d;
};

} // namespace penmark::pdf
