#pragma once

#include "app/foundation/RequestHolder.h"
#include "app/models/StoredRequest.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace penmark {

class LocalDatabase;
class Service1Record17;

// Reading and writing the protected parts of a stored request: texts kept as
// Base64 of their UTF-8 bytes encrypted under the settings write key.
class StoredRequestData
{
public:
    // The clear text of a protected text; throws penmark::Error when it
    // cannot be opened with any settings key.
    static QString Open(const QString& protectedText);
    // The protected form of a text; throws penmark::Error without a key.
    static QString Protect(const QByteArray& utf8);

    // The stored job (null for a stored null); throws penmark::Error when it
    // cannot be opened or read.
    static std::shared_ptr<Service1Record17> ReadJob(const StoredRequest& record);
    // The stored request holder; throws penmark::Error when it cannot be
    // opened or read.
    static RequestHolder ReadHolder(const StoredRequest& record);

    // AppState::Database(); throws penmark::Error when there is none.
    static LocalDatabase& Database();
};

} // namespace penmark
