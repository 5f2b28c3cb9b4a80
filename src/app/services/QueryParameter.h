#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_QueryParameter(F) \
    F(Name, QString)                     \
    F(Value, QString)                    \
    F(Qualifier, QString)

// One name/value filter of a list query, with an optional qualifier (null
// when the filter has none).
class QueryParameter
{
    PENMARK_PLAIN_RECORD(QueryParameter, PENMARK_FIELDS_QueryParameter)
};

} // namespace penmark
