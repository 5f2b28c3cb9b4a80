#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord02(F) \
    F(Member01, qint32)  \
    F(Member02, QString) \
    F(Member03, QString) \
    F(Member04, QString)

// A record of the command service (not filled by the application itself).
class SharedRecord02
{
    PENMARK_PLAIN_RECORD(SharedRecord02, PENMARK_FIELDS_SharedRecord02)
};

} // namespace penmark
