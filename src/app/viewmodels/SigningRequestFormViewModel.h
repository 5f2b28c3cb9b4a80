#pragma once

#include "app/foundation/ObservableRangeCollection.h"
#include "app/models/PlainRecord.h"
#include "app/models/SharedRecord13.h"
#include "app/models/SharedRecord16.h"
#include "app/viewmodels/DataAccessViewModel.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace penmark {

class RestServiceClient;

using PersonList = ObservableRangeCollection<SharedRecord16>;

// The view model of the signing-request form: the persons to choose signers
// from, the chosen person, a flag and the date the form binds, and the two
// requests the form sends, all through the JSON command client (not owned)
// and awaited on the main thread.
class SigningRequestFormViewModel : public DataAccessViewModel
{
    Q_OBJECT

public:
    // Data shapes of the form's commands and bindings.
#define PENMARK_FIELDS_FormRecord1(F) \
    F(Number, qint32)                 \
    F(Text, QString)
    class FormRecord1
    {
        PENMARK_PLAIN_RECORD(FormRecord1, PENMARK_FIELDS_FormRecord1)
    };

    // A link to another record ahead of its text.
#define PENMARK_FIELDS_FormRecord2(F) \
    F(Link, QJsonValue)               \
    F(Text, QString)
    class FormRecord2
    {
        PENMARK_PLAIN_RECORD(FormRecord2, PENMARK_FIELDS_FormRecord2)
    };

#define PENMARK_FIELDS_FormRecord4(F) \
    F(Text1, QString)                 \
    F(Text2, QString)                 \
    F(Text3, QString)                 \
    F(Text4, QString)                 \
    F(Text5, QString)                 \
    F(Flag1, bool)                    \
    F(Flag2, bool)
    class FormRecord4
    {
        PENMARK_PLAIN_RECORD(FormRecord4, PENMARK_FIELDS_FormRecord4)
    };

    // FormRecord4 extended: its members first, then its own.
#define PENMARK_FIELDS_FormRecord3(F) \
    PENMARK_FIELDS_FormRecord4(F)     \
    F(Text6, QString)                 \
    F(Number1, qint32)                \
    F(Text7, QString)                 \
    F(Text8, QString)                 \
    F(Text9, QString)                 \
    F(Text10, QString)                \
    F(Text11, QString)                \
    F(Text12, QString)                \
    F(Text13, QString)                \
    F(Date, QDateTime)                \
    F(Text14, QString)                \
    F(Text15, QString)                \
    F(Number2, qint32)                \
    F(Number3, qint32)                \
    F(Text16, QString)                \
    F(Text17, QString)                \
    F(Text18, QString)                \
    F(Flag, bool)
    class FormRecord3
    {
        PENMARK_PLAIN_RECORD(FormRecord3, PENMARK_FIELDS_FormRecord3)
    };

#define PENMARK_FIELDS_FormRecord5(F) \
    F(Number, qint32)                 \
    F(Text1, QString)                 \
    F(Text2, QString)                 \
    F(Text3, QString)                 \
    F(Text4, QString)                 \
    F(Text5, QString)                 \
    F(Text6, QString)                 \
    F(Text7, QString)                 \
    F(Text8, QString)                 \
    F(Flag, bool)                     \
    F(Value, std::optional<qint64>)
    class FormRecord5
    {
        PENMARK_PLAIN_RECORD(FormRecord5, PENMARK_FIELDS_FormRecord5)
    };

    // Flag on, Date today; no change event for either.
    explicit SigningRequestFormViewModel(RestServiceClient* client, QObject* parent = nullptr);
    ~SigningRequestFormViewModel() override;

    RestServiceClient* Service() const { return m_service; }

    // The persons of the last person query: null until one answered; every
    // answer makes a new collection. Setting raises PropertyChanged every time.
    const std::shared_ptr<PersonList>& Persons() const { return m_persons; }
    void SetPersons(std::shared_ptr<PersonList> persons);
    // These raise PropertyChanged only when the value changes.
    const QVariant& SelectedPerson() const { return m_selectedPerson; }
    void SetSelectedPerson(const QVariant& person);
    bool Flag1() const { return m_flag1; }
    void SetFlag1(bool flag);
    const QDateTime& Date() const { return m_date; }
    void SetDate(const QDateTime& date);

    // The first page of 20 persons of the account `owner`, filtered by
    // `searchText` when it is not empty. With an answer, Persons becomes a
    // new collection of the answer's persons, each reduced to the three
    // members a signer takes over (8, 17, 19); answers the service's list as
    // it came (empty when it answered none, Persons then unchanged).
    QCoro::Task<QList<SharedRecord16>> QueryPersonsAsync(QString token, QString owner, QString searchText);
    // Sends the signing request and answers the service's text.
    QCoro::Task<std::optional<QString>> SendRequestAsync(QString token, QString userText, SharedRecord13 request);
    // Sends a new person and answers the person the service made, or nothing.
    QCoro::Task<std::optional<SharedRecord16>> SubmitRecordAsync(QString token, QString userText,
                                                                 SharedRecord16 person);

private:
    RestServiceClient* m_service = nullptr;
    std::shared_ptr<PersonList> m_persons;
    QVariant m_selectedPerson;
    bool m_flag1 = true;
    QDateTime m_date;
};

} // namespace penmark
