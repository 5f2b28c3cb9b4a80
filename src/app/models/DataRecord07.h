#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_DataRecord07(F) \
    F(Flag1, bool)        \
    F(Unsigned1, quint32) \
    F(Unsigned2, quint32) \
    F(Unsigned3, quint32) \
    F(Unsigned4, quint32)

// A data record of the application model (JSON form: one member per property).
class DataRecord07
{
    PENMARK_PLAIN_RECORD(DataRecord07, PENMARK_FIELDS_DataRecord07)
};

} // namespace penmark
