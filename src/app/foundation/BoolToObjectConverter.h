#pragma once

#include "platform/core/Error.h"

#include <QMetaType>
#include <QVariant>

namespace penmark {

// A binding converter that maps a bool to one of two configured values.
template<typename T>
class BoolToObjectConverter
{
public:
    const T& FalseObject() const { return m_falseObject; }
    void SetFalseObject(T value) { m_falseObject = std::move(value); }
    const T& TrueObject() const { return m_trueObject; }
    void SetTrueObject(T value) { m_trueObject = std::move(value); }

    // TrueObject for true, FalseObject for false and for no value; any other
    // kind of value throws penmark::Error.
    T Convert(const QVariant& value) const
    {
        if (!value.isValid())
            return m_falseObject;
        if (value.metaType() != QMetaType::fromType<bool>())
            throw Error(QStringLiteral("Cannot convert a value of type %1 to a bool.")
                            .arg(QString::fromLatin1(value.metaType().name())));
        return value.toBool() ? m_trueObject : m_falseObject;
    }

    // Whether the value equals TrueObject; false for no value.
    bool ConvertBack(const QVariant& value) const
    {
        if (!value.isValid() || value.metaType() != QMetaType::fromType<T>())
            return false;
        return value.template value<T>() == m_trueObject;
    }

private:
    T m_falseObject{};
    T m_trueObject{};
};

} // namespace penmark
