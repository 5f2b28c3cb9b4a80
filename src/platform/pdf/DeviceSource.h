#pragma once

#include <qpdf/InputSource.hh>

#include <QByteArray>
#include <QIODevice>

#include <string>

namespace penmark::pdf {

// What qpdf reads a document through when the document is an open device
// rather than bytes in memory: the parts qpdf asks for are read when it asks,
// through one small block, so a large file costs only what is read of it.
//
// The document is the first `size` bytes of the device. Every read seeks
// first, so the device may be read elsewhere in between. A device that ends
// early (the file shrank) makes the read fail with std::runtime_error.
class DeviceSource : public InputSource
{
public:
    static constexpr qint64 BlockSize = 4 * 1024;

    DeviceSource(QIODevice& device, qint64 size, std::string name);

    qpdf_offset_t findAndSkipNextEOL() override;
    const std::string& getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_offset; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_offset = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Makes the block hold the byte at `offset`; false at or past the end.
    bool load(qint64 offset);
    // Reads exactly `length` bytes at `offset` into `into`.
    void readAt(qint64 offset, char* into, qint64 length);

    QIODevice& m_device;
    qint64 m_size;
    std::string m_name;
    qint64 m_offset = 0;
    QByteArray m_block;
    qint64 m_blockStart = 0;
};

} // namespace penmark::pdf
