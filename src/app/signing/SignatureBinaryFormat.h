#pragma once

#include "app/signing/SignatureData.h"
#include "app/signing/SignaturePoint.h"

#include <QByteArray>

namespace penmark {

// The signature records in the binary object format ([MS-NRBF]) under the
// type, library and member names of deployment/SignatureTexts.h.
//
// A point list is written the way the format writes a growable generic list
// filled by appending one point at a time: the list object (item array, item
// count, change counter = count), its item array with the capacity such a
// list has (0 when empty, otherwise 4 doubled until it holds the points), the
// unused slots as nulls, then each point as a class object. SignatureData is
// written with its byte array and its metadata object behind it.
class SignatureBinaryFormat
{
public:
    static QByteArray Serialize(const SignaturePoints& points);
    static QByteArray Serialize(const SignatureData& data);

    // Read the streams back; nrbf::FormatError for anything that is not such
    // a stream (wrong records, wrong type names, missing members).
    static SignaturePoints ReadPoints(const QByteArray& stream);
    static SignatureData ReadSignatureData(const QByteArray& stream);

    // The item-array capacity written for a list of `count` points.
    static qint32 ListCapacity(qint32 count);
};

} // namespace penmark
