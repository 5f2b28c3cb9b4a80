/*
 * Builds the decoding chains qpdf runs for compressed streams, with a byte counter directly behind
 * the decompressor. qpdf gives a filter its decode parameters first and then asks for the
 * pipeline. Data flows from the decompressor through the counter and, where a PNG predictor is in
 * use, the row decoder, into the pipeline qpdf supplied. The stages point at each other without
 * owning, so the filter that holds them has to outlive the decoding.
 */
#include "platform/pdf/BoundedFilters.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_RunLength.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFStreamFilter.hh>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace penmark::pdf {

namespace {

// Passes data on until more than MaxDecodedSize bytes went through.
class Budget : public Pipeline
{
public:
    explicit Budget(Pipeline* next)
        : Pipeline("decoded size limit", next)
    {
    }

    void write(const unsigned char* data, std::size_t length) override
    {
        // Comparing with the remainder avoids a running total that could wrap. A write that does
        // not fit is refused whole: with 10 bytes left, 11 bytes pass nothing on, while 10 pass
        // and leave 0.
        if (length > m_left)
            throw std::runtime_error("a decoded stream is larger than the reader accepts");
        m_left -= length;
        getNext()->write(data, length);
    }

    void finish() override { getNext()->finish(); }

private:
    std::size_t m_left = BoundedFilters::MaxDecodedSize;
};

// Reverses the PNG predictors: every row starts with its predictor type
// (None, Sub, Up, Average, Paeth) and is predicted from the row above and the
// pixel to its left.
class PngUnpredictor : public Pipeline
{
public:
    // m_row has one extra byte for the predictor type in front of the pixels. m_previous starts as
    // zeros, which is the row the predictors must see above the first one.
    PngUnpredictor(Pipeline* next, std::size_t rowBytes, std::size_t pixelBytes)
        : Pipeline("PNG predictor", next)
        , m_pixelBytes(pixelBytes)
        , m_row(rowBytes + 1)
        , m_previous(rowBytes)
    {
    }

    // Chunks need not line up with rows. With 4 pixel bytes a row, a first chunk of 7 bytes
    // completes one 5-byte row and leaves 2 bytes waiting in m_row for the next call.
    void write(const unsigned char* data, std::size_t length) override
    {
        while (length > 0) {
            const std::size_t taken = std::min(length, m_row.size() - m_filled);
            std::copy(data, data + taken, m_row.begin() + std::ptrdiff_t(m_filled));
            m_filled += taken;
            data += taken;
            length -= taken;
            if (m_filled == m_row.size())
                decodeRow();
        }
    }

    void finish() override
    {
        // A last row that ends early is completed with zeros.
        if (m_filled > 0) {
            // Beyond m_filled the buffer still holds bytes of the row before, which would
            // otherwise be decoded as input.
            std::fill(m_row.begin() + std::ptrdiff_t(m_filled), m_row.end(), 0);
            decodeRow();
        }
        getNext()->finish();
    }

private:
    // Works in place from left to right, so the left neighbour is already decoded when it is
    // needed. Sums are cut to 8 bits, as the predictors count modulo 256: 250 + 10 gives 4.
    void decodeRow()
    {
        const unsigned char type = m_row[0];
        unsigned char* row = m_row.data() + 1;
        for (std::size_t i = 0; i < m_previous.size(); ++i) {
            const int left = i >= m_pixelBytes ? row[i - m_pixelBytes] : 0;
            const int up = m_previous[i];
            const int upLeft = i >= m_pixelBytes ? m_previous[i - m_pixelBytes] : 0;
            switch (type) {
            case 0:
                break;
            case 1:
                row[i] = static_cast<unsigned char>(row[i] + left);
                break;
            case 2:
                row[i] = static_cast<unsigned char>(row[i] + up);
                break;
            case 3:
                row[i] = static_cast<unsigned char>(row[i] + (left + up) / 2);
                break;
            case 4: {
                // Paeth picks the neighbour closest to the estimate, and ties go to left, then up,
                // then upper left; another order would decode differently. For left 10, up 20 and
                // upLeft 15 the estimate is 15, the distances are 5, 5 and 0, and 15 is added.
                const int estimate = left + up - upLeft;
                const int toLeft = std::abs(estimate - left);
                const int toUp = std::abs(estimate - up);
                const int toUpLeft = std::abs(estimate - upLeft);
                const int nearest = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                row[i] = static_cast<unsigned char>(row[i] + nearest);
                break;
            }
            default:
                throw std::runtime_error("a stream names an unknown PNG predictor");
            }
        }
        getNext()->write(row, m_previous.size());
        std::copy(row, row + m_previous.size(), m_previous.begin());
        m_filled = 0;
    }

    std::size_t m_pixelBytes;
    std::vector<unsigned char> m_row;
    std::vector<unsigned char> m_previous;
    std::size_t m_filled = 0;
};

// An integer entry of decode parameters; `fallback` when it is absent, -1
// when it is no integer.
long long parameter(QPDFObjectHandle parameters, const char* key, long long fallback)
{
    if (!parameters.hasKey(key))
        return fallback;
    QPDFObjectHandle value = parameters.getKey(key);
    // -1 lies outside every range setDecodeParms accepts, so an entry it checks that has the wrong
    // type makes it refuse the stream.
    return value.isInteger() ? value.getIntValue() : -1;
}

// m_rowBytes stays 0 unless setDecodeParms accepts a PNG predictor, and getDecodePipeline takes 0
// to mean that no row decoder is needed.
class FlateDecode : public QPDFStreamFilter
{
public:
    bool setDecodeParms(QPDFObjectHandle parameters) override
    {
        if (parameters.isNull())
            return true;
        if (!parameters.isDictionary())
            return false;
        const long long predictor = parameter(parameters, "/Predictor", 1);
        if (predictor == 1)
            return true;
        // The values 10 to 15 are treated alike, because each row names its own predictor in its
        // first byte.
        if (predictor < 10 || predictor > 15)
            return false;
        const long long colors = parameter(parameters, "/Colors", 1);
        const long long bits = parameter(parameters, "/BitsPerComponent", 8);
        const long long columns = parameter(parameters, "/Columns", 1);
        if (colors < 1 || colors > 32 || (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
            || columns < 1 || columns > (1LL << 24))
            return false;
        // Both sizes round up to whole bytes. Ten 1-bit columns of one colour need 2 bytes a row,
        // and their left neighbour is taken 1 byte back. The limits above keep the product within
        // 2^33 bits, well inside long long.
        m_rowBytes = std::size_t((colors * bits * columns + 7) / 8);
        m_pixelBytes = std::size_t((colors * bits + 7) / 8);
        return true;
    }

    Pipeline* getDecodePipeline(Pipeline* next) override
    {
        // The chain is built from its far end, since each stage needs its successor on
        // construction.
        if (m_rowBytes > 0) {
            m_unpredictor = std::make_unique<PngUnpredictor>(next, m_rowBytes, m_pixelBytes);
            next = m_unpredictor.get();
        }
        m_budget = std::make_unique<Budget>(next);
        m_inflate = std::make_unique<Pl_Flate>("inflate", m_budget.get(), Pl_Flate::a_inflate);
        return m_inflate.get();
    }

private:
    std::size_t m_rowBytes = 0;
    std::size_t m_pixelBytes = 0;
    // Members are destroyed in reverse order, so each stage goes before the one it points to.
    std::unique_ptr<Pipeline> m_unpredictor;
    std::unique_ptr<Pipeline> m_budget;
    std::unique_ptr<Pipeline> m_inflate;
};

class RunLengthDecode : public QPDFStreamFilter
{
public:
    Pipeline* getDecodePipeline(Pipeline* next) override
    {
        m_budget = std::make_unique<Budget>(next);
        m_decode = std::make_unique<Pl_RunLength>("run-length", m_budget.get(), Pl_RunLength::a_decode);
        return m_decode.get();
    }

    // qpdf decodes such streams only at its specialized decode level or above.
    bool isSpecializedCompression() override { return true; }

private:
    std::unique_ptr<Pipeline> m_budget;
    std::unique_ptr<Pipeline> m_decode;
};

// Refuses its parameters, so qpdf leaves the stream encoded.
class NotDecoded : public QPDFStreamFilter
{
public:
    bool setDecodeParms(QPDFObjectHandle) override { return false; }
    Pipeline* getDecodePipeline(Pipeline*) override { throw std::logic_error("this stream is not decoded"); }
};

} // namespace

void BoundedFilters::Install()
{
    // A local static is initialised once, even when threads arrive together. What is registered
    // are factories, because a filter object keeps the parameters and stages of a single stream.
    static const bool installed = [] {
        QPDF::registerStreamFilter("/FlateDecode", [] { return std::make_shared<FlateDecode>(); });
        QPDF::registerStreamFilter("/RunLengthDecode", [] { return std::make_shared<RunLengthDecode>(); });
        QPDF::registerStreamFilter("/LZWDecode", [] { return std::make_shared<NotDecoded>(); });
        return true;
    }();
    (void)installed;
}

} // namespace penmark::pdf
