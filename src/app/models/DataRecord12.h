#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord12(F) \
    F(Text1, QByteArray)

// A data record of the application model (JSON form: one member per property):
// the document export's result, whose one member holds the document's bytes
// (Base64 in JSON).
class DataRecord12
{
    PENMARK_PLAIN_RECORD(DataRecord12, PENMARK_FIELDS_DataRecord12)
};

} // namespace penmark
