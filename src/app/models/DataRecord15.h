#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord15(F) \
    F(Text1, QString) \
    F(Text2, QString) \
    F(Text3, QString) \
    F(Text4, QString) \
    F(Text5, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord15
{
    PENMARK_PLAIN_RECORD(DataRecord15, PENMARK_FIELDS_DataRecord15)
};

} // namespace penmark
