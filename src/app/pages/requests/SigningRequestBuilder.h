#pragma once

#include "app/models/SharedRecord03.h"
#include "app/models/SharedRecord13.h"
#include "app/models/SharedRecord16.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

// The records the signing-request form sends, built from what the form
// holds, and the few rules the form applies to its inputs.
//
// Which member of the command service's records holds what the form shows:
//   person (SharedRecord16):     name Member17, first detail Member08 (the
//                                one the new-person form requires), second
//                                detail Member19, kind Member04, active
//                                Member01, identifier Member02, category
//                                Member12, creation time Member16
//                                (milliseconds since 1970-01-01 UTC)
//   document (SharedRecord03):   identifier Member01, name Member08,
//                                caption Member13, number Member14,
//                                creation time Date1
//   request (SharedRecord13):    identifier Member03, title Member13,
//                                option Member19, flag Member23, due date
//                                Member10, status State
//   signer (SharedRecord12):     caption Member11, status State
class SigningRequestBuilder
{
public:
    // The signature box of every signer: on the chosen page, at Y 965, 270
    // wide and 86 high; X 90 for the first slot and 440 for the second.
    static constexpr int Slot1X = 90;
    static constexpr int Slot2X = 440;
    static constexpr int BoxY = 965;
    static constexpr int BoxWidth = 270;
    static constexpr int BoxHeight = 86;

    static QString PersonName(const SharedRecord16& person) { return person.Member17(); }
    static QString PersonDetail1(const SharedRecord16& person) { return person.Member08(); }
    static QString PersonDetail2(const SharedRecord16& person) { return person.Member19(); }

    // The page number a text stands for: its whole-number value, or 1 when
    // it is not a whole number or is below 1.
    static int PageNumber(const QString& text);
    // Whether `text` names a page (a whole number of at least 1).
    static bool IsPageNumber(const QString& text);
    // Whether `text` is written as a whole number (digits, with a sign or
    // not, blanks around), whatever its value.
    static bool IsWholeNumber(const QString& text);
    // Whether `text` names a page of a document of `pageCount` pages: a
    // whole number from 1 to the count (from 1 up when the count is not
    // known).
    static bool IsPageOf(const QString& text, std::optional<int> pageCount);
    // How many pages `document` has, read from its bytes; none when they
    // are not a PDF document that can be read.
    static std::optional<int> PageCount(const QByteArray& document);

    // When a request picked for `selected` is due: the first moment of the
    // following calendar day in local time, carrying its offset from UTC
    // (so that it is written with that offset).
    static QDateTime DueDate(const QDateTime& selected);

    // A person that the form creates: identifier -1, active, the form's
    // person kind, `category`, created `now`.
    static SharedRecord16 NewPerson(const QString& name, const QString& detail1, const QString& detail2,
                                    int category, const QDateTime& now);

    // The JSON of a document to upload: name and caption `fileName`, created
    // `now`, and its content record (the bytes and the file name; never a
    // folder of this device).
    static QJsonObject UploadRecord(const QString& fileName, const QByteArray& bytes, const QDateTime& now);

    // What the request is made of; a null signer leaves its slot out.
    struct Request
    {
        QString DocumentName;
        int DocumentId = 0;
        QDateTime SelectedDate;
        bool Option = false;
        std::shared_ptr<SharedRecord16> Signer1;
        std::shared_ptr<SharedRecord16> Signer2;
        QString PageText;
    };
    // The signing request with a new identifier: one signer entry for each
    // filled slot, the first slot's before the second's, each with the
    // person's name and details alone.
    static SharedRecord13 BuildRequest(const Request& request);

    // Whether the service's answer to a signing request says it was
    // accepted: empty, or beginning with the acceptance text in any case.
    static bool IsAccepted(const QString& answer);
};

} // namespace penmark
