#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord02(F) \
    F(Text1, QString) \
    F(Text2, QString) \
    F(Flag1, bool)

// A data record of the application model (JSON form: one member per property).
class DataRecord02
{
    PENMARK_PLAIN_RECORD(DataRecord02, PENMARK_FIELDS_DataRecord02)
};

} // namespace penmark
