#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord10(F) \
    F(Text1, QString) \
    F(Text2, QString) \
    F(Text3, QString) \
    F(Text4, QString) \
    F(Text5, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord10
{
    PENMARK_PLAIN_RECORD(DataRecord10, PENMARK_FIELDS_DataRecord10)
};

} // namespace penmark
