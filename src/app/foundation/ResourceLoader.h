#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace penmark {

// Reads files embedded in the program as Qt resources. A resource is found
// by the end of its path: every resource below `root` (":/" for all) whose
// path ends with `fileName`, ignoring case, is a candidate; exactly one must
// match. No match, or more than one, throws penmark::Error (the message lists
// the matches one per line). Failures are also logged.
class ResourceLoader
{
public:
    static std::unique_ptr<QIODevice> GetEmbeddedResourceStream(const QString& root, const QString& fileName);
    static QByteArray GetEmbeddedResourceBytes(const QString& root, const QString& fileName);
    // The content decoded as UTF-8.
    static QString GetEmbeddedResourceText(const QString& root, const QString& fileName);
};

} // namespace penmark
