#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace penmark {

// One record of the account service's answer to a registration: the account
// it names, a title and a message (null when the record has none).
struct RegistrationResult
{
    QString AccountId;
    QString Title;
    QString Message;

    bool operator==(const RegistrationResult&) const = default;

    // Reads the answer text, a JSON array of objects. Nothing when the text
    // is not such an array, or a record is not an object or has a member
    // that is neither a text nor null.
    static std::optional<QList<RegistrationResult>> ReadList(const QString& answer);
};

} // namespace penmark
