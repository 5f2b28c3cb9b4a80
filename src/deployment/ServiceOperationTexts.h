#pragma once

// The texts of the two SOAP services' messages that the services'
// descriptions fix: the services must be built with the same texts.
//
// A request of operation NAME is the element NAME in the service's namespace
// (ServiceTexts.h), holding one element per argument, arg0, arg1, ... in
// order; its SOAPAction is "<service namespace>/<contract name>/NAME". The
// answer is the element NAMEResponse in the same namespace, holding
// NAMEResult. Records inside travel in their contract namespace.

#include <QLatin1String>
#include <QString>

namespace penmark::deployment {

// Contract (port type) names of the services, part of every SOAP action.
inline constexpr QLatin1String Service1ContractName{"IService1"};
inline constexpr QLatin1String Service2ContractName{"IService2"};

// The addresses at which the services are published, for clients made
// without an address. The system always passes the address from its server
// configuration or its request.
inline constexpr QLatin1String Service1DefaultAddress{"https://localhost/Service1.svc"};
inline constexpr QLatin1String Service2DefaultAddress{"https://localhost/Service2.svc"};

// Operation names that are not the operation's identifier. One text names
// the text-to-text operation of both services (Service1Op10, Service2Op04);
// three operations share their names with record members (Value042 of
// Service1Record06, Value242 of Service1Record54, Value031 of
// Service1Record05, Service1Record09 and Service2Record04).
inline constexpr QLatin1String SharedTextOperationName{"Service1Op10"};
inline constexpr QLatin1String Service1Op05Name{"Value042"};
inline constexpr QLatin1String Service1Op27Name{"Value242"};
inline constexpr QLatin1String Service2Op05Name{"Value031"};

// The name on the wire of the operation with this identifier
// ("Service1Op01" ... "Service2Op09"): the identifier itself, except for the
// operations above.
QString OperationName(QLatin1String identifier);

QString SoapAction(QLatin1String serviceNamespace, QLatin1String contractName, const QString& operationName);
QString ResponseElementName(const QString& operationName);
QString ResultElementName(const QString& operationName);
QString ArgumentElementName(int index);

} // namespace penmark::deployment
