#pragma once

#include "app/models/StoredRequest.h"

#include <QByteArrayView>

#include <optional>

namespace penmark {

// Reads the JSON document of a stored request straight into a StoredRequest,
// without building a JSON object first: the local database reads thousands
// of them for one list.
//
// It takes only the plain form that StoredRequest::ToJson writes (one object
// whose members are StoredRequest's, each at most once, with strings, nulls,
// booleans, integers and arrays of strings), and answers nothing for any
// other text, valid JSON or not; the caller then reads it the general way
// (StoredRequest::FromJson), which decides what it means. Whatever it does
// answer equals what the general way reads from the same text.
class StoredRequestReader
{
public:
    static std::optional<StoredRequest> Read(QByteArrayView json);
};

} // namespace penmark
