#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord04(F) \
    F(Member01, QString) \
    F(Member02, QString) \
    F(Member03, QString)

// A record of the command service (not filled by the application itself).
class SharedRecord04
{
    PENMARK_PLAIN_RECORD(SharedRecord04, PENMARK_FIELDS_SharedRecord04)
};

} // namespace penmark
