/*
 * Default ways to extend a file, holding its whole content in memory between OpenStream and
 * WriteStream.
 */
#include "app/foundation/IFileService.h"

#include <QBuffer>

namespace penmark {

std::unique_ptr<QIODevice> IFileService::OpenToExtend(const QString& fileName)
{
    std::optional<QByteArray> content = OpenStream(fileName, 0);
    if (!content)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    // QBuffer takes new data only while closed, so this comes before open.
    buffer->setData(std::move(*content));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

bool IFileService::WriteExtended(const QString& fileName, QIODevice& original, const QByteArray& appended)
{
    // Rewinds first, since the caller may have read from the device.
    return original.seek(0) && WriteStream(fileName, original.readAll() + appended);
}

} // namespace penmark
