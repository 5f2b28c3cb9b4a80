#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord09(F) \
    F(Text1, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord09
{
    PENMARK_PLAIN_RECORD(DataRecord09, PENMARK_FIELDS_DataRecord09)
};

} // namespace penmark
