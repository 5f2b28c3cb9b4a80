/*
 * Appends text, then trims it from the front.
 */
#include "app/foundation/LogBuffer.h"

namespace penmark {

LogBuffer::LogBuffer(qsizetype capacity)
    : m_capacity(capacity > 0 ? capacity : 1)
{
}

void LogBuffer::Append(const QString& text)
{
    m_text.append(text);
    if (m_text.size() <= m_capacity)
        return;
    // With capacity 5, "abcd" plus "efg" makes 7 characters: 2 go, "cdefg" stays.
    m_text.remove(0, m_text.size() - m_capacity);
}

} // namespace penmark
