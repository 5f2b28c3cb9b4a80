#pragma once

#include "app/models/CommandRecord.h"
#include "app/services/CommandResult.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace penmark {

// The client of the JSON command service. The application keeps one
// (SharedServices::RestClient()); the server configuration gives it its base
// address and a second text that the view models read.
//
// A command is its CommandRecord as JSON ({"Name": ..., "Data": ...}),
// POSTed to deployment::command::CommandPath under the base address with
// "Authorization: Bearer <token>"; the answer must be HTTP 200 with a JSON
// object {"ErrorText": ..., "Data": ...}. The data is converted by the
// command's name (deployment/CommandTexts.h):
//
//   SignIn                                  QList<SharedRecord04> (the accounts)
//   AccountSignIn                           QString: the first member of a DataRecord09
//                                           (the session token)
//   QueryDocuments                          QList<SharedRecord11>
//   QueryPersons                            QList<SharedRecord16>
//   CreatePerson                            SharedRecord16
//   UploadDocument                          SharedRecord03
//   ExportDocument, ExportOriginal          DataRecord12 (Text1: the document's bytes)
//   SendEntry                               bool (the data's text read as true or false;
//                                           anything else fails the command)
//   PageImage                               QString when the data is a JSON string (the
//                                           Base64 image), else the QJsonValue itself;
//                                           the empty text when there is no data
//   ItemRequest, SendSigningRequest,        QString: a JSON string's text, any other JSON
//   Register, Lookup, FetchRequestText,     value's compact JSON text
//   CountDocuments
//   any other name                          the empty text
//
// Data that is null or absent gives a null result, except for PageImage (the
// empty text) and SendEntry (a failure). Data of the wrong shape for the
// record fails the command.
//
// Commands run on the main thread; several may be in flight at once. Each
// carries its own authorization header and keeps the network access
// manager it started with when the base address changes meanwhile.
class RestServiceClient
{
public:
    // Base address and option text start at the built-in defaults.
    RestServiceClient();
    ~RestServiceClient();

    QString BaseAddress() const;
    // Stores the absolute address of the command service and makes a new
    // network access manager for the commands sent from now on. Throws
    // penmark::Error for a text that is not an absolute http(s) address; the
    // address in force is then unchanged.
    void SetBaseAddress(const QString& address);

    // A second configuration text; the client does not use it itself.
    QString OptionText() const;
    void SetOptionText(const QString& text);

    // How long a command may take from sending its POST until the last byte
    // of the answer (default 100 seconds), however slowly the answer comes;
    // past it the command fails with HttpError 0 saying it took too long.
    std::chrono::milliseconds Timeout() const { return m_timeout; }
    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The longest answer taken (default DefaultMaxAnswerBytes): a longer one
    // fails the command with penmark::Error, refused from its announced
    // length or once that much was read. The default holds any page of the
    // document list and an exported document of up to 48 MiB (its bytes
    // travel as Base64).
    static constexpr qint64 DefaultMaxAnswerBytes = 64 * 1024 * 1024;
    qint64 MaxAnswerBytes() const { return m_maxAnswerBytes; }
    void SetMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // Whether the command may be sent without a session token (SignIn,
    // AccountSignIn, Register, Lookup).
    static bool IsOpenCommand(const QString& name);

    // Sends the command and answers its converted data. `token` is the
    // session token: a null text means none (the deployment's anonymous
    // access text is sent in its place), an empty text sends the scheme
    // alone. Fails (nothing sent) with penmark::Error when there is no token
    // (null or empty) and the command is not an open one, when the base
    // address is not https or its host is not one of the deployment's trusted
    // hosts, or when the token is not a single line of printable text.
    // Fails with HttpError for any status but 200 (its message ends with the
    // command's name) and for a failed exchange (status 0: no answer, one
    // whose body did not arrive whole, or past Timeout()); with
    // penmark::Error for an answer longer than MaxAnswerBytes(), for an
    // answer that is not the expected JSON, for data
    // that does not convert, and with the answer's ErrorText when it is not
    // empty. An ErrorText that contains one of the two expiry texts clears
    // the sign-in text (AppState::SetSignInText) first.
    QCoro::Task<CommandResult> SendCommandAsync(QString token, CommandRecord command);

private:
    QString m_baseAddress;
    QString m_optionText;
    std::chrono::milliseconds m_timeout{100000};
    qint64 m_maxAnswerBytes = DefaultMaxAnswerBytes;
};

} // namespace penmark
