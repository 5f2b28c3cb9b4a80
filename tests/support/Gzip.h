#pragma once

// Header-only: the including program links zlib.

#include <QByteArray>

#include <zlib.h>

namespace penmark::test {

// The gzip form of `data` (what request senders produce), for fixtures and
// benchmarks. Level 9 by default, so that a run of equal bytes shrinks far.
inline QByteArray Gzip(const QByteArray& data, int level = 9)
{
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))) + 64, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The gzip form of `head`, `block` `count` times and `tail`, made without
// holding the whole text: a short text that inflates to a very long one.
inline QByteArray GzipRepeated(const QByteArray& head, const QByteArray& block, int count, const QByteArray& tail)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    auto put = [&](const QByteArray& input, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        do {
            char buffer[16 * 1024];
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = uInt(sizeof buffer);
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    put(head, Z_NO_FLUSH);
    for (int i = 0; i < count; ++i)
        put(block, Z_NO_FLUSH);
    put(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

} // namespace penmark::test
