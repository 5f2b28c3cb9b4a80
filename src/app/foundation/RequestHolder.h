#pragma once

#include "app/foundation/RequestDefinition.h"

#include <QJsonObject>

#include <optional>

namespace penmark {

// Holds one RequestDefinition and reads it from a request text: Base64 of a
// UTF-8 XML request definition, gzip-compressed when it does not start with
// the XML prefix (see deployment/RequestTexts.h and RequestTextReader).
//
// The constructor never throws: a text that cannot be read is logged (never
// quoted) and leaves the definition empty. Numbers and dates are read the
// same way on every locale: "0.5" and "0,5" are both one half; integers are
// plain decimal ("12", "-3"); dates are ISO 8601.
class RequestHolder
{
public:
    RequestHolder() = default;
    // No text or an empty text leaves the empty definition and logs nothing.
    explicit RequestHolder(const std::optional<QString>& requestText);

    RequestDefinition Definition() const { return m_definition; }
    void SetDefinition(const RequestDefinition& definition) { m_definition = definition; }

    // The JSON form kept with a stored request: {"Definition": {...}}.
    QJsonObject ToJson() const;
    static RequestHolder FromJson(const QJsonObject& object);

private:
    void parse(const QString& requestText);

    RequestDefinition m_definition;
};

} // namespace penmark
