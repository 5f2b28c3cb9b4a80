#include "app/foundation/StoredRequestReader.h"

#include <QVarLengthArray>

#include <cstring>
#include <limits>

namespace penmark {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when every byte is printable ASCII other than a backslash: such a
// run of a JSON string is its text as it stands. Written without early exit,
// so that the compiler can check many bytes at once.
bool isPlainAscii(const char* begin, const char* end)
{
    unsigned bad = 0;
    for (const char* c = begin; c != end; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        bad |= unsigned(static_cast<unsigned char>(u - 0x20) >= 0x60) | unsigned(u == '\\');
    }
    return bad == 0;
}

// A cursor over JSON text. Every reading member answers false for anything
// outside the plain form, which ends the fast reading.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : m_at(text.data())
        , m_end(text.data() + text.size())
    {
    }

    void SkipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    bool AtEnd()
    {
        SkipSpace();
        return m_at == m_end;
    }

    // Consumes `c` (after white space) when it comes next.
    bool Take(char c)
    {
        SkipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    bool TakeWord(QByteArrayView word)
    {
        SkipSpace();
        if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool Null() { return TakeWord("null"); }

    // A member name: a string without escapes, as the writer makes them.
    bool Name(QByteArrayView& name)
    {
        if (!Take('"'))
            return false;
        const char* start = m_at;
        while (m_at != m_end && *m_at != '"' && *m_at != '\\' && quint8(*m_at) >= 0x20 && quint8(*m_at) < 0x80)
            ++m_at;
        if (m_at == m_end || *m_at != '"')
            return false;
        name = QByteArrayView(start, m_at - start);
        ++m_at;
        return Take(':');
    }

    // A string (the empty string as an empty text, not a null one).
    bool String(QString& out)
    {
        if (!Take('"'))
            return false;
        const char* start = m_at;
        // The common case: ASCII without escapes up to the closing quote.
        const char* quote = static_cast<const char*>(memchr(m_at, '"', size_t(m_end - m_at)));
        if (!quote)
            return false;
        if (isPlainAscii(start, quote)) {
            out = quote == start ? QStringLiteral("") : QString::fromLatin1(start, quote - start);
            m_at = quote + 1;
            return true;
        }
        return escapedString(out);
    }

    // An integer without fraction or exponent, within 32 bits.
    bool Int32(qint32& out)
    {
        SkipSpace();
        const bool negative = m_at != m_end && *m_at == '-';
        const char* digits = negative ? m_at + 1 : m_at;
        const char* c = digits;
        qint64 value = 0;
        while (c != m_end && *c >= '0' && *c <= '9' && c - digits < 11)
            value = value * 10 + (*c++ - '0');
        if (c == digits || (*digits == '0' && c - digits > 1) || c - digits > 10)
            return false;
        if (c != m_end && (*c == '.' || *c == 'e' || *c == 'E' || (*c >= '0' && *c <= '9')))
            return false;
        value = negative ? -value : value;
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return false;
        out = qint32(value);
        m_at = c;
        return true;
    }

private:
    // The string from m_at (behind the opening quote) with escapes and
    // UTF-8; a \u escape stands for one UTF-16 unit, as in a JSON object.
    bool escapedString(QString& out)
    {
        QVarLengthArray<char16_t, 1024> text;
        for (;;) {
            const char* run = m_at;
            bool ascii = true;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\' && quint8(*m_at) >= 0x20) {
                ascii &= quint8(*m_at) < 0x80;
                ++m_at;
            }
            if (m_at == m_end)
                return false;
            if (ascii) {
                const qsizetype at = text.size();
                text.resize(at + (m_at - run));
                for (qsizetype i = 0; i < m_at - run; ++i)
                    text[at + i] = char16_t(quint8(run[i]));
            } else {
                const QByteArrayView bytes(run, m_at - run);
                if (!bytes.isValidUtf8())
                    return false;
                const QString decoded = QString::fromUtf8(bytes);
                text.append(reinterpret_cast<const char16_t*>(decoded.constData()), decoded.size());
            }
            if (*m_at == '"') {
                ++m_at;
                out = QString(reinterpret_cast<const QChar*>(text.constData()), text.size());
                return true;
            }
            if (*m_at != '\\' || m_end - m_at < 2)
                return false;
            const char escape = m_at[1];
            m_at += 2;
            switch (escape) {
            case '"': text.append(u'"'); break;
            case '\\': text.append(u'\\'); break;
            case '/': text.append(u'/'); break;
            case 'b': text.append(u'\b'); break;
            case 'f': text.append(u'\f'); break;
            case 'n': text.append(u'\n'); break;
            case 'r': text.append(u'\r'); break;
            case 't': text.append(u'\t'); break;
            case 'u': {
                if (m_end - m_at < 4)
                    return false;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(m_at[i]);
                    if (digit < 0)
                        return false;
                    unit = char16_t(unit * 16 + digit);
                }
                text.append(unit);
                m_at += 4;
                break;
            }
            default:
                return false;
            }
        }
    }

    const char* m_at;
    const char* m_end;
};

// One value of each member type StoredRequest has; null gives the type's
// empty value, as the general reading does.
bool readValue(Scanner& in, QString& out)
{
    if (in.Null()) {
        out = QString();
        return true;
    }
    return in.String(out);
}

bool readValue(Scanner& in, bool& out)
{
    if (in.TakeWord("true"))
        out = true;
    else if (in.TakeWord("false") || in.Null())
        out = false;
    else
        return false;
    return true;
}

bool readValue(Scanner& in, qint32& out)
{
    if (in.Null()) {
        out = 0;
        return true;
    }
    return in.Int32(out);
}

bool readValue(Scanner& in, std::optional<QStringList>& out)
{
    if (in.Null()) {
        out.reset();
        return true;
    }
    if (!in.Take('['))
        return false;
    QStringList list;
    if (!in.Take(']')) {
        do {
            QString item;
            if (!readValue(in, item))
                return false;
            list.append(std::move(item));
        } while (in.Take(','));
        if (!in.Take(']'))
            return false;
    }
    out = std::move(list);
    return true;
}

} // namespace

std::optional<StoredRequest> StoredRequestReader::Read(QByteArrayView json)
{
    Scanner in(json);
    StoredRequest record;
    quint32 seen = 0;
    if (!in.Take('{'))
        return std::nullopt;
    if (!in.Take('}')) {
        do {
            QByteArrayView name;
            if (!in.Name(name))
                return std::nullopt;
            bool known = false;
            int index = 0;
            // One branch per member of the record, in declaration order.
#define PENMARK_READ_MEMBER(Name, Type)                                       \
    if (!known && name.size() == qsizetype(sizeof(#Name) - 1)                 \
        && std::memcmp(name.data(), #Name, sizeof(#Name) - 1) == 0) {         \
        known = true;                                                         \
        if (seen & (1u << index))                                             \
            return std::nullopt;                                              \
        seen |= 1u << index;                                                  \
        Type value{};                                                         \
        if (!readValue(in, value))                                            \
            return std::nullopt;                                              \
        record.Set##Name(std::move(value));                                   \
    }                                                                         \
    ++index;
            PENMARK_FIELDS_StoredRequest(PENMARK_READ_MEMBER)
#undef PENMARK_READ_MEMBER
            if (!known)
                return std::nullopt;
        } while (in.Take(','));
        if (!in.Take('}'))
            return std::nullopt;
    }
    if (!in.AtEnd())
        return std::nullopt;
    return record;
}

} // namespace penmark
