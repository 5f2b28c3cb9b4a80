#pragma once

#include "platform/soap/AsyncResult.h"
#include "platform/soap/CookieContainer.h"
#include "platform/soap/HttpTransport.h"
#include "platform/soap/ServiceDescription.h"

#include <QList>
#include <QStringView>

#include <memory>

namespace penmark::soap {

class ClientBase;

// The typed channels' base: turns a named invocation with its argument
// array into a SOAP 1.1 POST to the client's endpoint (text/xml;
// charset=utf-8, the operation's quoted SOAPAction) and the answer into the
// result value.
//
// Begin throws when the call cannot start (a closed client, an operation the
// service lacks, arguments that do not fit, an address whose scheme does not
// fit the security mode). Every failure of the call itself is the outcome
// that End throws, unchanged: FaultException for a SOAP fault (with its code,
// string and detail), HttpError for an HTTP status (401 and 407 included,
// and redirections, which are never followed) and for transport failures
// (status 0: connection, TLS, time-out), QuotaExceededError for an answer
// over the binding's limits, penmark::Error for an answer that cannot be
// read.
class ChannelBase
{
public:
    ChannelBase(ClientBase& client, const ServiceDescription& service);
    virtual ~ChannelBase();
    ChannelBase(const ChannelBase&) = delete;
    ChannelBase& operator=(const ChannelBase&) = delete;

    AsyncResultPtr BeginInvoke(QStringView operation, const QList<SoapValue>& arguments, AsyncCallback callback,
                               QVariant asyncState);
    // Takes the outcome of a call that BeginInvoke started under the same
    // operation name; `arguments` is the (empty) array of the end half.
    SoapValue EndInvoke(QStringView operation, const QList<SoapValue>& arguments, const AsyncResultPtr& result);

    // The cookie feature: present only when the binding allows cookies.
    CookieContainerManager* GetCookieContainerManager();

    const ServiceDescription& Service() const { return m_service; }
    qsizetype CallsInFlight() const { return m_transport.PendingCount(); }
    void AbortCalls(std::exception_ptr reason) { m_transport.AbortAll(std::move(reason)); }

private:
    SoapValue readAnswer(const OperationDescription& operation, const HttpAnswer& answer) const;

    ClientBase& m_client;
    const ServiceDescription& m_service;
    std::unique_ptr<CookieContainerManager> m_cookies;
    HttpTransport m_transport;
};

} // namespace penmark::soap
