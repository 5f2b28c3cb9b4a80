#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord16(F) \
    F(Flag1, bool)

// A data record of the application model (JSON form: one member per property).
class DataRecord16
{
    PENMARK_PLAIN_RECORD(DataRecord16, PENMARK_FIELDS_DataRecord16)
};

} // namespace penmark
