/*
 * Gives qpdf random access to a device through a logical position and one cached block aligned to
 * BlockSize. Short reads and the line-end search go through load(), which fetches the block
 * covering m_offset; seeking changes only m_offset and leaves the device alone.
 */
#include "platform/pdf/DeviceSource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace penmark::pdf {

DeviceSource::DeviceSource(QIODevice& device, qint64 size, std::string name)
    : m_device(device)
    , m_size(size)
    , m_name(std::move(name))
{
}

void DeviceSource::readAt(qint64 offset, char* into, qint64 length)
{
    // A device may deliver less than asked, hence the loop. A failed seek leaves `done` at 0 and
    // so ends in the same error as a short read.
    qint64 done = 0;
    if (m_device.seek(offset)) {
        while (done < length) {
            const qint64 got = m_device.read(into + done, length - done);
            if (got <= 0)
                break;
            done += got;
        }
    }
    if (done != length)
        throw std::runtime_error(m_name + ": cannot be read at offset " + std::to_string(offset));
}

bool DeviceSource::load(qint64 offset)
{
    if (offset < 0 || offset >= m_size)
        return false;
    if (offset >= m_blockStart && offset < m_blockStart + m_block.size())
        return true;
    // With 6000 bytes in the document, offset 5000 gives a block that starts at 4096 and holds
    // 1904 bytes.
    m_blockStart = offset - offset % BlockSize;
    m_block.resize(std::min(BlockSize, m_size - m_blockStart));
    try {
        readAt(m_blockStart, m_block.data(), m_block.size());
    } catch (...) {
        // m_blockStart and the size already describe the new block; left in place, a later load()
        // would accept its unread bytes.
        m_block.clear();
        throw;
    }
    return true;
}

// Returns the offset of the first line-end byte and moves past the whole run: from 0 in
// "ab\r\n\ncd" it returns 2 and stops at 5. Either loop may cross into another block, so positions
// are kept as document offsets.
qpdf_offset_t DeviceSource::findAndSkipNextEOL()
{
    while (load(m_offset)) {
        const char* begin = m_block.constData() + (m_offset - m_blockStart);
        const char* end = m_block.constData() + m_block.size();
        const char* eol = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
        if (eol == end) {
            m_offset = m_blockStart + m_block.size();
            continue;
        }
        const qint64 found = m_blockStart + (eol - m_block.constData());
        m_offset = found + 1;
        while (load(m_offset)) {
            const char c = m_block.at(m_offset - m_blockStart);
            if (c != '\r' && c != '\n')
                break;
            ++m_offset;
        }
        return found;
    }
    m_offset = m_size;
    return m_size;
}

// The range test runs before the sum is formed, so the sum cannot overflow, and a refused seek
// keeps the old position.
void DeviceSource::seek(qpdf_offset_t offset, int whence)
{
    qint64 base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = m_offset;
        break;
    case SEEK_END:
        base = m_size;
        break;
    default:
        throw std::logic_error("DeviceSource: unknown seek origin");
    }
    // Past the end is allowed (reads there find nothing); before the start is not.
    if (offset > std::numeric_limits<qint64>::max() - base || base + offset < 0)
        throw std::runtime_error(m_name + ": seek out of range");
    m_offset = base + offset;
}

size_t DeviceSource::read(char* buffer, size_t length)
{
    if (m_offset >= m_size) {
        last_offset = m_size;
        return 0;
    }
    last_offset = m_offset;
    const auto wanted = qint64(std::min<quint64>(length, quint64(m_size - m_offset)));
    if (wanted >= BlockSize) {
        // Large reads (stream data) go straight to the caller.
        readAt(m_offset, buffer, wanted);
        m_offset += wanted;
        return size_t(wanted);
    }
    qint64 done = 0;
    // A short read can straddle two blocks: 300 bytes from offset 4000 take 96 from the first and
    // 204 from the second.
    while (done < wanted && load(m_offset)) {
        const qint64 inBlock = std::min(wanted - done, m_blockStart + m_block.size() - m_offset);
        std::memcpy(buffer + done, m_block.constData() + (m_offset - m_blockStart), size_t(inBlock));
        done += inBlock;
        m_offset += inBlock;
    }
    return size_t(done);
}

void DeviceSource::unreadCh(char)
{
    if (m_offset > 0)
        --m_offset;
}

} // namespace penmark::pdf
