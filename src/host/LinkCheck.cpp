#include "host/LinkCheck.h"

#include <QChar>

#include <algorithm>

namespace penmark::host {

bool LinkCheck::HoldsControlCharacter(QStringView link)
{
    // Category Cc is exactly U+0000..U+001F, U+007F and U+0080..U+009F.
    return std::any_of(link.begin(), link.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace penmark::host
