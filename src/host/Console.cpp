/*
 * Prints through a fixed "%s" format, so percent signs in the text stay literal.
 */
#include "host/Console.h"

namespace penmark::host {

void PrintLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stream, "%s\n", bytes.constData());
}

} // namespace penmark::host
