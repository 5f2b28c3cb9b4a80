/*
 * Builds a record class from a field list and adds lookups in its optional Values map. HasValue
 * does the work, and the state predicates call it with a key from the caller and one fixed text
 * from the deployment header. One record can therefore be in different states under different
 * keys.
 */
#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

// A type is passed as one macro argument, so a type with a comma between template arguments would
// be split in two. An alias such as TextMap avoids that.
#define PENMARK_FIELDS_SharedRecord16(F) \
    F(Member01, bool)                                \
    F(Member02, qint32)                              \
    F(Member03, std::optional<qint32>)               \
    F(Member04, QString)                             \
    F(Member05, QString)                             \
    F(Member06, QString)                             \
    F(Member07, QString)                             \
    F(Member08, QString)                             \
    F(Member09, QString)                             \
    F(Member10, QString)                             \
    F(Member11, QString)                             \
    F(Member12, qint32)                              \
    F(Member13, QString)                             \
    F(Member14, QString)                             \
    F(Member15, QString)                             \
    F(Member16, std::optional<qint64>)               \
    F(Member17, QString)                             \
    F(Member18, QString)                             \
    F(Member19, QString)                             \
    F(Member20, std::optional<qint32>)               \
    F(Member21, QString)                             \
    F(Member22, QString)                             \
    F(Member23, QString)                             \
    F(Member24, bool)                                \
    F(Values, std::optional<TextMap>) \
    F(Member32, QString)

// A person (a signer to choose, or the person a signer entry stands for).
class SharedRecord16
{
    PENMARK_PLAIN_RECORD(SharedRecord16, PENMARK_FIELDS_SharedRecord16)

public:
    // True when Values holds the key with exactly this text (a null text never matches).
    bool HasValue(const QString& key, const QString& value) const
    {
        // The map itself may be absent, so it is tested before it is dereferenced. An absent map
        // and a missing key both give false.
        if (!Values() || !Values()->contains(key))
            return false;
        const QString stored = Values()->value(key);
        // Qt's comparison treats a null and an empty string as equal, so the null test has to come
        // first. With an empty value asked for, a stored empty text matches and a stored null text
        // does not.
        return !stored.isNull() && stored == value;
    }
    bool IsState5(const QString& key) const { return HasValue(key, deployment::records::StateText5); }
    bool IsState6(const QString& key) const { return HasValue(key, deployment::records::StateText6); }
    bool IsState2(const QString& key) const { return HasValue(key, deployment::records::StateText2); }
    bool IsState3(const QString& key) const { return HasValue(key, deployment::records::StateText3); }
    bool IsState4(const QString& key) const { return HasValue(key, deployment::records::StateText4); }
};

} // namespace penmark
