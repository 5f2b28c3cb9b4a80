#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord05(F) \
    F(Text1, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord05
{
    PENMARK_PLAIN_RECORD(DataRecord05, PENMARK_FIELDS_DataRecord05)
};

} // namespace penmark
