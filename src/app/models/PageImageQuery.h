#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_PageImageQuery(F) \
    F(DocumentId, qint32)               \
    F(PageNumber, qint32)               \
    F(DocumentNumber, qint32)

// Which page image to fetch: an uploaded document (its Id and Number on the
// command service) and a 1-based page number.
class PageImageQuery
{
    PENMARK_PLAIN_RECORD(PageImageQuery, PENMARK_FIELDS_PageImageQuery)
};

} // namespace penmark
