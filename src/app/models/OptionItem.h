#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_OptionItem(F) \
    F(Text, QString)     \
    F(ItemKind, QString)

// One item of OptionsRecord::OptionItems.
class OptionItem
{
    PENMARK_PLAIN_RECORD(OptionItem, PENMARK_FIELDS_OptionItem)
};

} // namespace penmark
