/*
 * Builds a record class from a single field list: the list gives each field's name and type, and
 * the record macro turns it into a class whose values are read through accessors such as State().
 * Four predicates hand the State text to one shared helper, each with a different text from the
 * deployment header, so the class itself holds no state wording.
 */
#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/SharedRecord03.h"
#include "app/models/SharedRecord12.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

// F is applied as F(name, type), so a new field needs just one more entry. Each line but the last
// must end in its backslash, and a line comment inside the list would swallow the entries after
// it.
#define PENMARK_FIELDS_SharedRecord13(F) \
    F(Member01, qint32)                                               \
    F(RequestDocument, std::shared_ptr<SharedRecord03>)               \
    F(Member03, QString)                                              \
    F(Member04, std::optional<qint32>)                                \
    F(State, QString)                                                 \
    F(Member10, std::optional<QDateTime>)                             \
    F(Member11, std::optional<qint32>)                                \
    F(Signers, std::optional<QList<std::shared_ptr<SharedRecord12>>>) \
    F(Member13, QString)                                              \
    F(Member14, QString)                                              \
    F(Member15, std::optional<qint32>)                                \
    F(Member16, std::optional<qint32>)                                \
    F(Member17, QString)                                              \
    F(Member18, QString)                                              \
    F(Member19, std::optional<bool>)                                  \
    F(Member20, std::optional<bool>)                                  \
    F(Member21, std::optional<qint64>)                                \
    F(Member22, QString)                                              \
    F(Member23, std::optional<bool>)

// A signing request for one or more signers.
class SharedRecord13
{
    PENMARK_PLAIN_RECORD(SharedRecord13, PENMARK_FIELDS_SharedRecord13)

public:
    // The predicates read State on each call and keep no result, so the answer follows the field
    // without anything to update.
    bool IsState5() const { return records::StateIs(State(), deployment::records::StateText5); }
    bool IsState2() const { return records::StateIs(State(), deployment::records::StateText2); }
    bool IsState3() const { return records::StateIs(State(), deployment::records::StateText3); }
    bool IsState4() const { return records::StateIs(State(), deployment::records::StateText4); }
};

} // namespace penmark
