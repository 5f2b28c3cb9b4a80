#pragma once

#include "app/foundation/RequestDefinition.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QStringView>

#include <optional>

namespace penmark {

struct RequestElement;

// Holds one RequestDefinition and reads it from a request text: Base64 of a
// UTF-8 XML request definition, gzip-compressed when it does not start with
// the XML prefix (see deployment/RequestTexts.h and RequestTextReader).
//
// Reading never throws: a text that cannot be read is logged (never quoted)
// and leaves the definition empty. Texts of elements that have no reason to
// be long (identifiers, kinds, names, numbers, addresses) are bounded while
// they are read, so an overlong one stops the reading early. Numbers and dates are read the
// same way on every locale: "0.5" and "0,5" are both one half; integers are
// plain decimal ("12", "-3"); dates are ISO 8601.
class RequestHolder
{
public:
    RequestHolder() = default;
    // No text or an empty text leaves the empty definition and logs nothing.
    explicit RequestHolder(const std::optional<QString>& requestText);

    // The same (a null or empty text gives the empty definition), with the
    // decoding, decompressing and XML reading done on a thread of Qt's
    // global pool, so that the calling thread, the main thread, goes on with
    // its events meanwhile; the definition is built, the file service asked
    // and the failure logged on the calling thread.
    static QCoro::Task<RequestHolder> ReadAsync(QString requestText);

    RequestDefinition Definition() const { return m_definition; }
    // Why the text could not be read (the reader's message, which never
    // quotes the text); nothing when it was read or there was none.
    const std::optional<QString>& ReadFailure() const { return m_readFailure; }
    void SetDefinition(const RequestDefinition& definition) { m_definition = definition; }

    // The most characters the text of an element with this name may have
    // (identifiers, kinds, names, numbers and dates 1,024; addresses and key
    // parts 8,192); negative for the other elements, which only the
    // request's size bounds. A RequestTextReader::TextBound.
    static qsizetype LongestText(QStringView elementName);

    // The JSON form kept with a stored request: {"Definition": {...}}.
    QJsonObject ToJson() const;
    static RequestHolder FromJson(const QJsonObject& object);

private:
    void build(const RequestElement& root);

    RequestDefinition m_definition;
    std::optional<QString> m_readFailure;
};

} // namespace penmark
