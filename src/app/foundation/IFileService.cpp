#include "app/foundation/IFileService.h"

#include <QBuffer>

namespace penmark {

std::unique_ptr<QIODevice> IFileService::OpenToExtend(const QString& fileName)
{
    std::optional<QByteArray> content = OpenStream(fileName, 0);
    if (!content)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(std::move(*content));
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

std::optional<QByteArray> IFileService::WriteExtended(const QString& fileName, QIODevice& original,
                                                      const QByteArray& appended)
{
    if (!original.seek(0))
        return std::nullopt;
    const QByteArray content = original.readAll() + appended;
    if (!WriteStream(fileName, content))
        return std::nullopt;
    return content;
}

} // namespace penmark
