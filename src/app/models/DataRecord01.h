#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord01(F) \
    F(Text1, QString)   \
    F(Time1, QDateTime) \
    F(Time2, QDateTime) \
    F(Time3, QDateTime) \
    F(Time4, QDateTime) \
    F(Flag1, bool)      \
    F(Flag2, bool)      \
    F(Text2, QString)   \
    F(Integer1, qint64) \
    F(Integer2, qint64) \
    F(Integer3, qint64)

// A data record of the application model (JSON form: one member per property).
class DataRecord01
{
    PENMARK_PLAIN_RECORD(DataRecord01, PENMARK_FIELDS_DataRecord01)
};

} // namespace penmark
