#pragma once

#include "platform/core/Error.h"

namespace penmark::nrbf {

// Raised by the reader for data that is not a well-formed stream of the binary
// object format (truncated, unknown record, dangling reference, limits
// exceeded) and by the writer for arguments it cannot encode.
class FormatError : public Error
{
public:
    explicit FormatError(QString message);
};

} // namespace penmark::nrbf
