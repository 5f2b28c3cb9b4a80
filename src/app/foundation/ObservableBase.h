#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QString>

#include <functional>
#include <type_traits>

namespace penmark {

// The base of every view model and record that notifies: the system's one
// change event (PropertyChanged), and SetProperty for setters that notify only
// when the value really changes.
class ObservableBase : public NotifyPropertyChanged
{
    Q_OBJECT

public:
    explicit ObservableBase(QObject* parent = nullptr);
    ~ObservableBase() override;

    // Raises PropertyChanged with the name.
    void OnPropertyChanged(const QString& propertyName) override;

protected:
    // Stores `value` in `field` when it differs from the current value, then
    // runs `onChanged` (when given) and raises PropertyChanged for `name`.
    // Answers whether the value changed. Texts compare null and empty as
    // different values, so a text going from missing to empty notifies.
    template<typename T, typename V>
    bool SetProperty(T& field, V&& value, const QString& name, const std::function<void()>& onChanged = {})
    {
        if (sameValue(field, value))
            return false;
        field = std::forward<V>(value);
        if (onChanged)
            onChanged();
        OnPropertyChanged(name);
        return true;
    }

private:
    template<typename T, typename V>
    static bool sameValue(const T& current, const V& value)
    {
        if constexpr (std::is_same_v<std::decay_t<T>, QString>) {
            const QString& text = value;
            return current.isNull() == text.isNull() && current == text;
        } else {
            return current == value;
        }
    }
};

} // namespace penmark
