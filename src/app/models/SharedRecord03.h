#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord03(F) \
    F(Member01, qint32)                   \
    F(Date1, std::optional<QDateTime>)    \
    F(Member03, std::optional<QDateTime>) \
    F(Member05, QString)                  \
    F(Member06, QString)                  \
    F(Member07, QString)                  \
    F(Member08, QString)                  \
    F(Member09, QString)                  \
    F(Member10, QString)                  \
    F(Member11, QString)                  \
    F(Member12, QString)                  \
    F(Member13, QString)                  \
    F(Member14, std::optional<qint32>)    \
    F(Member15, QString)                  \
    F(Member16, QString)                  \
    F(Code, QString)                      \
    F(Member18, QString)                  \
    F(Member21, QString)                  \
    F(Member22, std::optional<qint32>)

// The document of a signing request; Code is a text of parts separated by "#".
class SharedRecord03
{
    PENMARK_PLAIN_RECORD(SharedRecord03, PENMARK_FIELDS_SharedRecord03)

public:
    // Date1 in DateFormat1; null without a date.
    QString Date1Text() const { return records::DateText(Date1(), deployment::records::DateFormat1); }
    bool HasCode() const { return !Code().isEmpty(); }
    // Code split at every "#" (empty parts kept); nothing for a null Code.
    std::optional<QStringList> CodeParts() const
    {
        if (Code().isNull())
            return std::nullopt;
        return Code().split(QLatin1Char('#'));
    }
};

} // namespace penmark
