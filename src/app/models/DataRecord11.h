#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord11(F) \
    F(Text1, QString) \
    F(Flag1, bool)

// A data record of the application model (JSON form: one member per property).
class DataRecord11
{
    PENMARK_PLAIN_RECORD(DataRecord11, PENMARK_FIELDS_DataRecord11)
};

} // namespace penmark
