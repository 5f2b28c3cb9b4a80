#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

// The envelope of every JSON command: the command name and its data. Data is
// most often a text (the JSON text of a data record), for some commands a
// nested JSON object; it is written as it stands.
#define PENMARK_FIELDS_CommandRecord(F) \
    F(Name, QString)                    \
    F(Data, QJsonValue)

class CommandRecord
{
    PENMARK_PLAIN_RECORD(CommandRecord, PENMARK_FIELDS_CommandRecord)
};

} // namespace penmark
