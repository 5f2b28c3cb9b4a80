#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord06(F) \
    F(Text1, QString)     \
    F(Text2, QString)     \
    F(Text3, QString)     \
    F(Time1, QDateTime)   \
    F(Time2, QDateTime)   \
    F(Time3, QDateTime)   \
    F(Time4, QDateTime)   \
    F(Flag1, bool)        \
    F(Flag2, bool)        \
    F(Text4, QString)     \
    F(Unsigned1, quint32) \
    F(Unsigned2, quint32) \
    F(Unsigned3, quint32) \
    F(Text5, QString)     \
    F(Text6, QString)     \
    F(Flag3, bool)        \
    F(Text7, QString)

// A data record of the application model (JSON form: one member per property).
class DataRecord06
{
    PENMARK_PLAIN_RECORD(DataRecord06, PENMARK_FIELDS_DataRecord06)
};

} // namespace penmark
