#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord08(F) \
    F(Member01, QString) \
    F(Member02, QString) \
    F(Member03, QString) \
    F(Member04, qint32)  \
    F(Member05, QString) \
    F(Member06, QString)

// A record of the command service (not filled by the application itself).
class SharedRecord08
{
    PENMARK_PLAIN_RECORD(SharedRecord08, PENMARK_FIELDS_SharedRecord08)
};

} // namespace penmark
