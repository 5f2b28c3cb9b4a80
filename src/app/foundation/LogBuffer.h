#pragma once

#include <QString>

namespace penmark {

// The logger's copy of the lines it wrote since it was last configured.
// Bounded: once the text grows past the capacity, the oldest characters are
// dropped, so a long session cannot eat memory.
class LogBuffer
{
public:
    static constexpr qsizetype DefaultCapacity = 512 * 1024; // characters

    explicit LogBuffer(qsizetype capacity = DefaultCapacity);

    // Adds the text unchanged (no separator).
    void Append(const QString& text);
    QString Text() const { return m_text; }
    void Clear() { m_text.clear(); }
    qsizetype Capacity() const { return m_capacity; }

private:
    QString m_text;
    qsizetype m_capacity;
};

} // namespace penmark
