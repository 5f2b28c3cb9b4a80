#pragma once

#include <QtGlobal>

namespace penmark {

// The enumeration of Service1Record27::Value190. Its member names belong to
// service 1's description; this system never sets the property and carries
// the value as its number.
enum class Service1Enum01 : qint32 {
    Default = 0,
};

} // namespace penmark
