/*
 * Joins a signer's own fields with a linked person and a signature box, both held by shared
 * pointer and written as nested JSON objects. Copying the record copies only the pointers, so a
 * change made through one copy's Person or Box shows in the other. FromJson builds new objects
 * instead, and a missing or null member leaves the pointer null. The helpers read through Person
 * or compare State, and store nothing.
 */
#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/SharedRecord16.h"
#include "app/models/SignatureBoxRecord.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord12(F) \
    F(Member01, qint32)                         \
    F(Member04, std::optional<qint64>)          \
    F(Person, std::shared_ptr<SharedRecord16>)  \
    F(Member06, QString)                        \
    F(Member07, std::optional<qint64>)          \
    F(Member08, QString)                        \
    F(Box, std::shared_ptr<SignatureBoxRecord>) \
    F(Member10, QString)                        \
    F(Member11, QString)                        \
    F(Member12, QString)                        \
    F(Member13, QString)                        \
    F(Member14, QString)                        \
    F(Member15, QString)                        \
    F(Member16, QString)                        \
    F(Member17, QString)                        \
    F(Member18, QString)                        \
    F(Member19, QString)                        \
    F(Member20, QString)                        \
    F(Member21, QString)                        \
    F(Member22, QString)                        \
    F(Member23, QString)                        \
    F(Member24, QString)                        \
    F(Member25, QString)                        \
    F(Member26, qint32)                         \
    F(Member27, QString)                        \
    F(Member28, std::optional<qint32>)          \
    F(Member29, QString)                        \
    F(State, QString)

// One signer entry of a signing request, with the person and the signature box.
class SharedRecord12
{
    PENMARK_PLAIN_RECORD(SharedRecord12, PENMARK_FIELDS_SharedRecord12)

public:
    // The person's Member17 in upper case; null without a person or text.
    QString LinkedCode() const
    {
        // The pointer test must come first, as the second operand dereferences Person.
        if (!Person() || Person()->Member17().isNull())
            return QString();
        // Only the returned text is in upper case: a stored "ab1" gives "AB1" here, while Member17
        // and its JSON stay "ab1". QString::toUpper does not depend on the user's locale.
        return Person()->Member17().toUpper();
    }
    // The person's Member13; null without a person.
    QString LinkedText() const { return Person() ? Person()->Member13() : QString(); }
    // These tests use the same state texts as SharedRecord11, so changing one of those constants
    // affects both records.
    bool IsState1() const { return records::StateIs(State(), deployment::records::StateText1); }
    bool IsState2() const { return records::StateIs(State(), deployment::records::StateText2); }
    bool IsState3() const { return records::StateIs(State(), deployment::records::StateText3); }
    bool IsState4() const { return records::StateIs(State(), deployment::records::StateText4); }
};

} // namespace penmark
