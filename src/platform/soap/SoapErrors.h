#pragma once

#include "platform/core/Error.h"

namespace penmark::soap {

// A call that the state of the object does not allow: a configuration value
// the client does not know, a feature the channel lacks, an operation whose
// outcome is read before it finished or after it was cancelled.
class InvalidOperationError : public Error
{
public:
    using Error::Error;
};

// A value that is not of the type the operation expects: a result of another
// record class, or no value where a boolean or an integer is required.
class InvalidCastError : public Error
{
public:
    using Error::Error;
};

// A call on a client or channel that is closed, closing or faulted.
class CommunicationObjectError : public Error
{
public:
    using Error::Error;
};

// An answer that exceeds a size limit of the binding (message size, text
// length, array length or nesting depth).
class QuotaExceededError : public Error
{
public:
    using Error::Error;
};

} // namespace penmark::soap
