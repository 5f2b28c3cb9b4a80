/*
 * Gives out the build's PENMARK_VERSION, bare or after the program's name.
 */
#include "host/HostInfo.h"

namespace penmark::host {

QString VersionNumber()
{
    return QStringLiteral(PENMARK_VERSION);
}

QString VersionText()
{
    return QStringLiteral("penmark %1").arg(VersionNumber());
}

} // namespace penmark::host
