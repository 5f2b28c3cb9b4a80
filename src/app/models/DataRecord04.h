#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord04(F) \
    F(Text1, QString) \
    F(Text2, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord04
{
    PENMARK_PLAIN_RECORD(DataRecord04, PENMARK_FIELDS_DataRecord04)
};

} // namespace penmark
