#pragma once

// Texts of the two SOAP services that the services' descriptions fix: the
// services must be built with the same texts.

#include <QLatin1String>

namespace penmark::deployment {

// Namespace of the data contracts (records) of service 1 and of service 2:
// the namespace of every record element and of its property elements. Must
// match the data-contract namespace of each service's description.
inline constexpr QLatin1String Service1ContractNamespace{"urn:penmark:service1:contracts"};
inline constexpr QLatin1String Service2ContractNamespace{"urn:penmark:service2:contracts"};

// Namespace of the operations (messages and SOAP actions) of each service.
// Must match the target namespace of each service's description.
inline constexpr QLatin1String Service1Namespace{"urn:penmark:service1"};
inline constexpr QLatin1String Service2Namespace{"urn:penmark:service2"};

} // namespace penmark::deployment
