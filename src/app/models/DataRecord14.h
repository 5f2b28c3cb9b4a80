#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord14(F) \
    F(Text1, QString)   \
    F(Time1, QDateTime) \
    F(Text2, QString)   \
    F(Flag1, bool)      \
    F(Text3, QString)   \
    F(Number1, qint32)  \
    F(Number2, qint32)  \
    F(Flag2, bool)      \
    F(Text4, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord14
{
    PENMARK_PLAIN_RECORD(DataRecord14, PENMARK_FIELDS_DataRecord14)
};

} // namespace penmark
