/*
 * Describes one document of a list, with a state text and two optional dates, and derives state
 * tests and display texts from them. The derived values are computed on each call from the stored
 * members and are not part of the JSON form.
 */
#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord11(F) \
    F(Member01, qint32)                \
    F(Member02, qint32)                \
    F(Member03, QString)               \
    F(State, QString)                  \
    F(DateA, std::optional<QDateTime>) \
    F(Member11, std::optional<qint64>) \
    F(DateB, std::optional<QDateTime>) \
    F(Member14, QString)               \
    F(Member15, QString)               \
    F(Member16, QString)               \
    F(Member17, QString)               \
    F(Member18, QString)               \
    F(Member19, QString)               \
    F(Member20, QString)               \
    F(Member21, QString)               \
    F(Member22, QString)

// A document entry of the document list.
class SharedRecord11
{
    PENMARK_PLAIN_RECORD(SharedRecord11, PENMARK_FIELDS_SharedRecord11)

public:
    // The comparison is exact and case-sensitive. Setters do not check the text, so a null, empty
    // or unknown State makes all four tests false.
    bool IsState1() const { return records::StateIs(State(), deployment::records::StateText1); }
    bool IsState2() const { return records::StateIs(State(), deployment::records::StateText2); }
    bool IsState3() const { return records::StateIs(State(), deployment::records::StateText3); }
    bool IsState4() const { return records::StateIs(State(), deployment::records::StateText4); }
    // The C locale keeps the text independent of the user's language settings.
    QString DateAText() const { return records::DateText(DateA(), deployment::records::DateFormat2); }
    QString DateBText() const { return records::DateText(DateB(), deployment::records::DateFormat2); }
};

} // namespace penmark
