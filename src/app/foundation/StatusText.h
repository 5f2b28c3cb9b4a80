#pragma once

#include <QString>
#include <QStringList>

namespace penmark {

// Display texts of a stored request's status: 0 pending, 1 in progress,
// 2 done, -1 failed, anything else unknown. For a failed request the first
// error line that mentions `key` (the item's identifier) is shown instead of
// the default, with the key and the "Error:" marker taken out and the ends
// trimmed of spaces and punctuation.
class StatusText
{
public:
    static QString DescribeStatus(int code, const QStringList& errorLines, const QString& key);
};

} // namespace penmark
