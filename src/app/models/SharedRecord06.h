#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord06(F) \
    F(Member01, QString) \
    F(Member02, QString) \
    F(Member03, bool)    \
    F(Member04, QString)

// Data of a data operation: three texts and a flag (the flag third).
class SharedRecord06
{
    PENMARK_PLAIN_RECORD(SharedRecord06, PENMARK_FIELDS_SharedRecord06)
};

} // namespace penmark
