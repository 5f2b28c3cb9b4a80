#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord14(F) \
    F(Member01, QString) \
    F(Member02, QString) \
    F(Member03, QString) \
    F(Member04, bool)

// Data of a data operation: three texts and a flag (the flag fourth).
class SharedRecord14
{
    PENMARK_PLAIN_RECORD(SharedRecord14, PENMARK_FIELDS_SharedRecord14)
};

} // namespace penmark
