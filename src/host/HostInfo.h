#pragma once

#include <QString>

namespace penmark::host {

// The program's version number ("0.1.0").
QString VersionNumber();

// The program's version text, as --version prints it.
QString VersionText();

} // namespace penmark::host
