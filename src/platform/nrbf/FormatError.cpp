/*
 * Hands the message text on to the Error base class unchanged.
 */
#include "platform/nrbf/FormatError.h"

namespace penmark::nrbf {

FormatError::FormatError(QString message)
    : Error(std::move(message))
{
}

} // namespace penmark::nrbf
