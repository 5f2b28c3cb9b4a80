#pragma once

#include "platform/soap/ReaderQuotas.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>

#include <chrono>

namespace penmark::soap {

// How messages are secured: None sends SOAP over http, Transport over https
// (TLS 1.2 or later, server certificate and host name checked), with no
// separate message security.
enum class BasicHttpSecurityMode : qint32 { None = 0, Transport = 1 };

// The credential the transport offers when the service asks for one: none,
// or the client's user name and password (only over Transport security).
enum class HttpClientCredentialType : qint32 { None = 0, Basic = 1 };

// The settings of SOAP 1.1 over HTTP(S) that a client's channel follows.
// Messages are always UTF-8 text (text/xml; charset=utf-8) and always
// buffered: the whole answer is received before it is read.
//
// A binding is shared by reference between clients (std::shared_ptr); a
// change applies to every call started afterwards. The defaults are those of
// a fresh binding; the service clients set their own where they differ.
struct BasicHttpBinding
{
    BasicHttpBinding() = default;
    explicit BasicHttpBinding(BasicHttpSecurityMode mode)
        : SecurityMode(mode)
    {
    }

    BasicHttpSecurityMode SecurityMode = BasicHttpSecurityMode::None;
    HttpClientCredentialType ClientCredentialType = HttpClientCredentialType::None;

    // Kept as configuration: answers are read from one buffer per call.
    qint64 MaxBufferPoolSize = 524288;
    // The largest answer accepted, in bytes: the smaller of the two applies.
    qint32 MaxBufferSize = 65536;
    qint64 MaxReceivedMessageSize = 65536;
    ReaderQuotas Quotas;

    // Open: the opening of the client (immediate over HTTP). Send: one call,
    // from sending the request until the whole answer has arrived. Receive:
    // the longest pause in the transfer of a call. Close: a close waits this
    // long for calls still in flight, then aborts them.
    std::chrono::milliseconds OpenTimeout{std::chrono::minutes(1)};
    std::chrono::milliseconds CloseTimeout{std::chrono::minutes(1)};
    std::chrono::milliseconds SendTimeout{std::chrono::minutes(1)};
    std::chrono::milliseconds ReceiveTimeout{std::chrono::minutes(10)};

    // True: the process's default web proxy (DefaultWebProxy). False: the
    // proxy at ProxyAddress, or none when it is empty.
    bool UseDefaultWebProxy = true;
    QUrl ProxyAddress;

    // Cookies are kept and sent only when this is on (the channel then has
    // a cookie container).
    bool AllowCookies = false;

    // Certification authorities trusted beside the system's roots.
    QList<QSslCertificate> CaCertificates;
};

} // namespace penmark::soap
