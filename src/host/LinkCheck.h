#pragma once

#include <QString>
#include <QStringView>

namespace penmark::host {

// The checks a link passes wherever it arrives: on the command line, in a
// hand-over from a second process and in a push payload.
class LinkCheck
{
public:
    // Whether `link` holds a control character (C0, such as NUL, tab and the
    // line breaks, DEL, or C1). No link of ours holds one; a link that does
    // is refused whole, never cut at the character or read past it.
    static bool HoldsControlCharacter(QStringView link);

    // The request text of a link of our scheme: the link's path with its
    // escapes decoded, or, when that is empty, the text after the scheme as
    // written. Empty for a link of another scheme or one that carries nothing:
    // such a link has nothing to open.
    static QString RequestTextOf(const QString& link);
};

} // namespace penmark::host
