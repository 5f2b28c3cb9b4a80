#pragma once

#include "app/models/PlainRecord.h"

#include <QDateTime>

namespace penmark {

// One row of the document list, made from a document entry (SharedRecord11)
// by DocumentListViewModel::QueryDocumentsAsync:
//   Number1  the entry's first number      Text1  its member 18
//   Text2    its member 14                 Text3  its member 19
//   Text4    its state text (member 20)    Date   its DateA in local time
//   Number2  not filled                    Flag1  the entry is signed (IsState3)
//   Flag2    the state text is the completed state
//   Number3  the entry's second number
#define PENMARK_FIELDS_DocumentListItem(F) \
    F(Number1, qint32)                     \
    F(Text1, QString)                      \
    F(Text2, QString)                      \
    F(Text3, QString)                      \
    F(Text4, QString)                      \
    F(Date, QDateTime)                     \
    F(Number2, qint32)                     \
    F(Flag1, bool)                         \
    F(Flag2, bool)                         \
    F(Number3, qint32)

class DocumentListItem
{
    PENMARK_PLAIN_RECORD(DocumentListItem, PENMARK_FIELDS_DocumentListItem)
};

} // namespace penmark
