#pragma once

// Texts of the server configuration text. Servers that hand out configuration
// texts (in requests, in sign-in answers) write them with these names:
//
//   <ServerConfiguration>
//     <Server Name="primary">
//       <Option Key="ServiceAddress">https://host/service1</Option>
//       <Option Key="ServerCertificate">MIIC...</Option>
//     </Server>
//   </ServerConfiguration>
//
// Servers appear in the order the application tries them; only the first is
// read for service calls. Option keys are unique within one server.

#include <QLatin1String>

namespace penmark::deployment::serverconfig {

inline constexpr QLatin1String RootElement{"ServerConfiguration"};
inline constexpr QLatin1String ServerElement{"Server"};
inline constexpr QLatin1String NameAttribute{"Name"};
inline constexpr QLatin1String OptionElement{"Option"};
inline constexpr QLatin1String KeyAttribute{"Key"};

// Option keys of a server entry. The services' configuration texts must use
// these keys.
// Absolute HTTPS address of service 1.
inline constexpr QLatin1String Service1Address{"ServiceAddress"};
// Three further service addresses copied into submission requests.
inline constexpr QLatin1String AddressA{"AddressA"};
inline constexpr QLatin1String AddressB{"AddressB"};
inline constexpr QLatin1String AddressC{"AddressC"};
// Base64 of the server's X.509 certificate (DER): documents and keys are
// encrypted for it.
inline constexpr QLatin1String ServerCertificate{"ServerCertificate"};
// Base address of the JSON command endpoint and the command client's second text.
inline constexpr QLatin1String CommandAddress{"CommandAddress"};
inline constexpr QLatin1String CommandOption{"CommandOption"};
// Base64 of a JSON object with the push-messaging values.
inline constexpr QLatin1String PushConfiguration{"PushConfiguration"};
// The job fetch's switch: "on" (any case) hands the account and header
// options to the application; anything else hides the root page's related
// view.
inline constexpr QLatin1String RelatedViewSwitch{"RelatedView"};
// The account text and header text the job fetch hands to the application
// when the switch is on; the header text is also the second part of the
// device's push topic, and the account text the account whose documents a
// document-list request opens.
inline constexpr QLatin1String AccountTextOption{"AccountText"};
inline constexpr QLatin1String HeaderTextOption{"HeaderText"};
// The text the job fetch answers beside the job (a local-signing request
// reads it itself); also the first part of the device's push topic.
inline constexpr QLatin1String TopicOption{"Topic"};

// The configuration used when none is given: one server entry without
// options, so that a lookup on it fails clearly until a real configuration
// arrives from a request or a sign-in.
inline constexpr QLatin1String DefaultConfigurationText{
    "<ServerConfiguration><Server Name=\"default\"/></ServerConfiguration>"};

} // namespace penmark::deployment::serverconfig
