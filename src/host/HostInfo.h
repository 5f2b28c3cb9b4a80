#pragma once

#include <QString>

namespace penmark::host {

// The program's version text, as --version prints it.
QString VersionText();

} // namespace penmark::host
