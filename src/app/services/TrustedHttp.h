#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace penmark {

// An HTTP answer that arrived: its status and body.
struct HttpAnswer
{
    int Status = 0;
    QByteArray Body;
};

// What the request endpoint client and the JSON command client share: the
// check of the address they may send credentials to, TLS, the proxy with the
// stored proxy credentials, and turning a reply into an answer or a failure.
class TrustedHttp
{
public:
    // Throws penmark::Error, naming `service` and the host, unless `address`
    // is an absolute https address whose host is one of the deployment's
    // trusted hosts (DeploymentConfig::TrustedHosts, read anew).
    static void CheckAddress(const QUrl& address, const QString& service);

    // The authorities the deployment configuration trusts beside the
    // system's roots (read anew). A call takes them once and hands the same
    // list to SharedManager and NewRequest.
    static QList<QSslCertificate> Authorities();

    // This thread's network access manager for calls that trust
    // `authorities` (soap::ManagerPool): calls of every client share it, and
    // with it their kept-alive connections; calls under another trust get
    // another. It answers a proxy's request for credentials with the stored
    // proxy user name and password (read when the proxy asks; offered only
    // when both are set). With `serverCredentials` (a manager of its own
    // kind) it answers the server's challenge (whatever scheme Qt speaks:
    // Basic, Digest, ...) with the stored service user name and password the
    // same way, once per request. A manager that met a challenge is never
    // handed out again, so what answered it is never sent unasked.
    static std::shared_ptr<QNetworkAccessManager> SharedManager(bool serverCredentials,
                                                                const QList<QSslCertificate>& authorities);

    // The proxy of the process's default web proxy (soap::DefaultWebProxy):
    // its address when one is set, else Qt's application proxy (in the
    // application: the system's proxy configuration for the address).
    static QNetworkProxy DefaultProxy();

    // A request to `url`: TLS 1.2 or later with the system's roots and
    // `authorities` (Authorities()), peer verified, redirections not
    // followed. Its time limit is FinishAsync's deadline.
    static QNetworkRequest NewRequest(const QUrl& url, const QList<QSslCertificate>& authorities);

    // Waits for the reply to end (it is deleted later) and answers its status
    // and body; the caller hands the reply over as soon as it started the
    // request. Throws HttpError 401 and 407 (refused credentials), HttpError
    // with the status of a redirection, and HttpError 0 for no answer: a
    // connection or TLS failure, an answer whose body did not arrive whole
    // (the connection closed or broke mid-body, fewer bytes than its
    // Content-Length, chunked framing cut off; soap::IncompleteAnswer), and
    // a call that ran past `deadline`, counted from this call on however
    // slowly the answer trickles in (soap::TookTooLong: the message says it
    // took too long). `service` names the other side in the message. The
    // caller resumes from the event loop.
    //
    // The body is at most `maxBytes` long: an answer whose Content-Length
    // announces more is refused as soon as its headers are in, and one that
    // sends more (announced or not, after decompression) as soon as the
    // bytes read pass the bound; either way the transfer is aborted and
    // penmark::Error names the bound. Nothing beyond the bound is kept.
    static QCoro::Task<HttpAnswer> FinishAsync(QNetworkReply* reply, QString service,
                                               std::chrono::milliseconds deadline, qint64 maxBytes);

    // A size for messages: "64 KiB", "64 MiB", or the bytes.
    static QString SizeText(qint64 bytes);

private:
    // Connects the challenge handlers of SharedManager to a new manager.
    static void answerChallenges(QNetworkAccessManager* manager, bool serverCredentials);
};

} // namespace penmark
