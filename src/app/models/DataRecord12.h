#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord12(F) \
    F(Text1, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord12
{
    PENMARK_PLAIN_RECORD(DataRecord12, PENMARK_FIELDS_DataRecord12)
};

} // namespace penmark
