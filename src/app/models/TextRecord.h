#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_TextRecord(F) \
    F(RecordText1, QString)          \
    F(RecordText2, QString)          \
    F(RecordText3, QString)          \
    F(RecordFlag, bool)

// Three texts and a flag, for pages that bind to them.
class TextRecord
{
    PENMARK_PLAIN_RECORD(TextRecord, PENMARK_FIELDS_TextRecord)
};

} // namespace penmark
