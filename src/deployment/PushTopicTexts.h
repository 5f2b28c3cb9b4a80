#pragma once

// Texts of the device's push topic and of the push values in the server
// configuration. The push sender addresses a device by its topic and must
// build it the same way:
//
//   lower-case( Topic + "_" + HeaderText + "_" + platform + "_" + device )
//   with every space removed and surrounding white space trimmed,
//
// where Topic and HeaderText are options of the server configuration's first
// entry (ServerConfigTexts.h), platform is one of the two platform names
// below and device the device identifier. The entry's PushConfiguration
// option is Base64 of a UTF-8 JSON document of this form:
//
//   {"Clients": [{"ApiKeys": [{"Key": "<API key>"}]}],
//    "Project": {"SenderId": "<sender identifier>"}}

#include <QLatin1String>

namespace penmark::deployment::push {

// Members of the push configuration document, in the order they are read.
inline constexpr QLatin1String ClientsMember{"Clients"};
inline constexpr QLatin1String ApiKeysMember{"ApiKeys"};
inline constexpr QLatin1String KeyMember{"Key"};
inline constexpr QLatin1String ProjectMember{"Project"};
inline constexpr QLatin1String SenderIdMember{"SenderId"};

// Between the parts of the topic.
inline constexpr QLatin1String TopicSeparator{"_"};
// Removed from the joined topic (after it is made lower-case).
inline constexpr QLatin1String TopicRemoved{" "};

// The platforms that keep a push topic (the UI layer's running-platform
// name); on any other the device keeps none.
inline constexpr QLatin1String DesktopPlatformName{"Linux"};
inline constexpr QLatin1String OtherPlatformName{"Windows"};

// Key of the device's current topic in the application's persisted properties.
inline constexpr QLatin1String TopicPropertyKey{"PushTopic"};

} // namespace penmark::deployment::push
