#pragma once

#include <QStringView>

namespace penmark::host {

// The one check a link passes wherever it arrives: on the command line, in
// a hand-over from a second process and in a push payload.
class LinkCheck
{
public:
    // Whether `link` holds a control character (C0, such as NUL, tab and the
    // line breaks, DEL, or C1). No link of ours holds one; a link that does
    // is refused whole, never cut at the character or read past it.
    static bool HoldsControlCharacter(QStringView link);
};

} // namespace penmark::host
