#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord03(F) \
    F(Text1, QString) \
    F(Text2, QString) \
    F(Text3, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord03
{
    PENMARK_PLAIN_RECORD(DataRecord03, PENMARK_FIELDS_DataRecord03)
};

} // namespace penmark
