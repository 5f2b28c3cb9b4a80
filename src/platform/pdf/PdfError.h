#pragma once

#include "platform/core/Error.h"

namespace penmark::pdf {

// A document that cannot be read, a page or bitmap that does not exist, a
// drawing that cannot be placed or a document that cannot be written.
class PdfError : public Error
{
public:
    using Error::Error;
};

} // namespace penmark::pdf
