#pragma once

#include <QString>

#include <cstdio>

namespace penmark::host {

// Writes `text` and a line end to `stream` in the locale's encoding.
void PrintLine(FILE* stream, const QString& text);

} // namespace penmark::host
