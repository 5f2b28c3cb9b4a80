/*
 * Turns the signing-request form's inputs into the records and JSON it sends, and checks its page
 * and number texts. The methods are static and keep no form data between calls; BuildRequest takes
 * the page from PageNumber, the due date from DueDate and one entry per filled slot from
 * signerEntry. PageCount and IsPageOf belong together: a count that could not be read is passed on
 * as empty and lifts the upper limit. IsAccepted judges the service's answer afterwards.
 */
#include "app/pages/requests/SigningRequestBuilder.h"

#include "app/models/DocumentContentRecord.h"
#include "app/models/SharedRecord12.h"
#include "app/models/SignatureBoxRecord.h"
#include "deployment/CommandRecordTexts.h"
#include "deployment/CommandTexts.h"
#include "platform/pdf/Document.h"

#include <QRegularExpression>
#include <QUuid>

namespace penmark {

namespace texts = deployment::records;

namespace {

// Only three members go into a fresh person, so the chosen record's identifier, category and
// creation time are left out and the record itself stays unchanged. The boxes share a row: the
// first spans X 90 to 360, the second 440 to 710.
std::shared_ptr<SharedRecord12> signerEntry(const SharedRecord16& chosen, int x, int page)
{
    auto person = std::make_shared<SharedRecord16>();
    person->SetMember08(chosen.Member08());
    person->SetMember17(chosen.Member17());
    person->SetMember19(chosen.Member19());

    auto box = std::make_shared<SignatureBoxRecord>();
    box->SetPageNumber(page);
    box->SetX(x);
    box->SetY(SigningRequestBuilder::BoxY);
    box->SetWidth(SigningRequestBuilder::BoxWidth);
    box->SetHeight(SigningRequestBuilder::BoxHeight);

    auto signer = std::make_shared<SharedRecord12>();
    signer->SetPerson(person);
    signer->SetMember11(chosen.Member17() + texts::FormSignerCaptionSuffix);
    signer->SetBox(box);
    signer->SetState(texts::InitialStateText);
    return signer;
}

} // namespace

bool SigningRequestBuilder::IsPageNumber(const QString& text)
{
    // Stays false for an empty text, for "2.5" and for a number too large for int, so those are no
    // pages either; " 3 " passes and "0" does not.
    bool whole = false;
    const int number = text.trimmed().toInt(&whole);
    return whole && number >= 1;
}

bool SigningRequestBuilder::IsWholeNumber(const QString& text)
{
    // Checks the form alone: "-4" and "99999999999" match here although IsPageNumber refuses both.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(text.trimmed()).hasMatch();
}

bool SigningRequestBuilder::IsPageOf(const QString& text, std::optional<int> pageCount)
{
    // With 12 pages "12" passes and "13" does not.
    return IsPageNumber(text) && (!pageCount || text.trimmed().toInt() <= *pageCount);
}

std::optional<int> SigningRequestBuilder::PageCount(const QByteArray& document)
{
    try {
        const pdf::Document pdf(document);
        return pdf.Pages().Count();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int SigningRequestBuilder::PageNumber(const QString& text)
{
    return IsPageNumber(text) ? text.trimmed().toInt() : 1;
}

QDateTime SigningRequestBuilder::DueDate(const QDateTime& selected)
{
    // By the calendar, not by adding hours: a day of a daylight-saving
    // change is 23 or 25 hours long.
    const QDateTime midnight(selected.toLocalTime().date().addDays(1), QTime(0, 0));
    // Takes the offset in force at that midnight, which can differ from the one at the selected
    // time. 14 March 15:30 becomes 15 March 00:00.
    return midnight.toOffsetFromUtc(midnight.offsetFromUtc());
}

SharedRecord16 SigningRequestBuilder::NewPerson(const QString& name, const QString& detail1, const QString& detail2,
                                                int category, const QDateTime& now)
{
    SharedRecord16 person;
    person.SetMember02(-1);
    person.SetMember17(name);
    person.SetMember08(detail1);
    person.SetMember19(detail2);
    person.SetMember01(true);
    person.SetMember04(texts::FormPersonKind);
    person.SetMember12(category);
    person.SetMember16(now.toMSecsSinceEpoch());
    return person;
}

QJsonObject SigningRequestBuilder::UploadRecord(const QString& fileName, const QByteArray& bytes,
                                                const QDateTime& now)
{
    SharedRecord03 document;
    document.SetDate1(now);
    document.SetMember13(fileName);
    document.SetMember08(fileName);
    DocumentContentRecord content;
    content.SetData(bytes);
    // Written as given, so the caller must pass the bare name without a folder.
    content.SetPath(fileName);
    QJsonObject json = document.ToJson();
    json.insert(texts::DocumentContentMember, content.ToJson());
    return json;
}

SharedRecord13 SigningRequestBuilder::BuildRequest(const Request& request)
{
    SharedRecord13 record;
    record.SetMember23(false);
    record.SetMember03(QUuid::createUuid().toString(QUuid::WithoutBraces));
    record.SetMember13(texts::FormRequestTitle);
    auto document = std::make_shared<SharedRecord03>();
    document->SetMember08(request.DocumentName);
    document->SetMember01(request.DocumentId);
    document->SetMember13(texts::FormDocumentCaption);
    record.SetRequestDocument(document);
    record.SetMember10(DueDate(request.SelectedDate));
    QList<std::shared_ptr<SharedRecord12>> signers;
    const int page = PageNumber(request.PageText);
    // An empty slot adds no entry, so a second signer alone heads the list but keeps X 440.
    if (request.Signer1)
        signers.append(signerEntry(*request.Signer1, Slot1X, page));
    if (request.Signer2)
        signers.append(signerEntry(*request.Signer2, Slot2X, page));
    record.SetSigners(signers);
    record.SetState(texts::InitialStateText);
    record.SetMember19(request.Option);
    return record;
}

bool SigningRequestBuilder::IsAccepted(const QString& answer)
{
    // Only the beginning counts, so further text after the acceptance is allowed.
    return answer.isEmpty() || answer.startsWith(deployment::command::SigningRequestAccepted, Qt::CaseInsensitive);
}

} // namespace penmark
