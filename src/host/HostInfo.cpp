#include "host/HostInfo.h"

namespace penmark::host {

QString VersionText()
{
    return QStringLiteral("penmark %1").arg(QStringLiteral(PENMARK_VERSION));
}

} // namespace penmark::host
