/*
 * Looks for control characters in links and extracts the text that a link of the deployment's
 * scheme carries.
 */
#include "host/LinkCheck.h"

#include "deployment/HostTexts.h"

#include <QChar>
#include <QUrl>

#include <algorithm>

namespace penmark::host {

bool LinkCheck::HoldsControlCharacter(QStringView link)
{
    // Category Cc is exactly U+0000..U+001F, U+007F and U+0080..U+009F.
    return std::any_of(link.begin(), link.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString LinkCheck::RequestTextOf(const QString& link)
{
    const QUrl url(link);
    if (!url.isValid() || url.scheme().compare(deployment::LinkScheme, Qt::CaseInsensitive) != 0)
        return {};
    const QString primary = url.path(QUrl::FullyDecoded);
    if (!primary.isEmpty())
        return primary;
    // Skips the scheme and its colon: with a scheme "abc", "abc:?x=1" has an empty path and yields
    // "?x=1".
    return link.mid(deployment::LinkScheme.size() + 1);
}

} // namespace penmark::host
