/*
 * Holds four independent QVariant values behind plain getters and setters.
 */
#pragma once

#include <QVariant>

namespace penmark {

// A plain record of four values, all empty after construction.
class QuadRecord
{
public:
    // The getters return references into the record: they show later sets and must not outlive it.
    const QVariant& ValueA() const { return m_valueA; }
    void SetValueA(const QVariant& value) { m_valueA = value; }
    const QVariant& ValueB() const { return m_valueB; }
    void SetValueB(const QVariant& value) { m_valueB = value; }
    const QVariant& ValueC() const { return m_valueC; }
    void SetValueC(const QVariant& value) { m_valueC = value; }
    const QVariant& ValueD() const { return m_valueD; }
    void SetValueD(const QVariant& value) { m_valueD = value; }

private:
    // A default QVariant is invalid, so isValid() tells an unset value from an empty text.
    QVariant m_valueA;
    QVariant m_valueB;
    QVariant m_valueC;
    QVariant m_valueD;
};

} // namespace penmark
