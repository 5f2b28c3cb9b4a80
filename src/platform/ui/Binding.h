#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace penmark::ui {

class Binding;

enum class BindingMode
{
    // Source to target only.
    OneWay,
    // Both ways; a change that a binding writes is never written back.
    TwoWay,
};

// The view-model side of a binding: a property of an object that raises
// PropertyChanged(name) when the value changes.
struct BindingSource
{
    NotifyPropertyChanged* Object = nullptr;
    // The name the object raises PropertyChanged with.
    QString Property;
    // Reads the value; empty: the object's Qt property of that name.
    std::function<QVariant()> Get;
    // Writes the value (two-way bindings); empty: the Qt property of that name.
    std::function<void(const QVariant&)> Set;
};

// The widget side of a binding.
struct BindingTarget
{
    QObject* Object = nullptr;
    std::function<QVariant()> Get;
    std::function<void(const QVariant&)> Set;
    // Connects the target's change signal to Binding::TargetChanged; needed
    // for two-way bindings only.
    std::function<QMetaObject::Connection(Binding*)> Watch;

    // A Qt property of `object`, watched through its NOTIFY signal.
    // Throws penmark::Error when the object has no such property.
    static BindingTarget Property(QObject* object, const char* name);

    // Whether `widget` itself is shown (its own hidden flag, not whether its
    // window is on screen); a bool value shows or hides it. One-way only.
    static BindingTarget Shown(QWidget* widget);

    // Any value of `object` with a getter, a setter and a change signal.
    template<typename T, typename Signal>
    static BindingTarget Custom(T* object, std::function<QVariant()> get, std::function<void(const QVariant&)> set,
                                Signal changed);

};

// Optional conversions between the two sides.
struct BindingConverter
{
    std::function<QVariant(const QVariant&)> ToTarget;
    std::function<QVariant(const QVariant&)> ToSource;
};

// A binding made in code between a view-model property and a widget
// property. It writes the source's value into the target at once and after
// every PropertyChanged of the source's property (or with an empty name);
// a two-way binding also writes target changes back to the source. Values
// equal to what the other side holds are not written, and a change made by
// the binding itself is never sent back, so the two sides cannot ping-pong.
//
// The binding is a child of the target object and ends with it; it stops
// touching the source when the source is destroyed.
class Binding : public QObject
{
    Q_OBJECT

public:
    static Binding* Create(BindingSource source, BindingTarget target, BindingMode mode = BindingMode::OneWay,
                           BindingConverter converter = {});

    // Shorthands for a Qt property of the target.
    static Binding* OneWay(NotifyPropertyChanged* source, const QString& property, std::function<QVariant()> get,
                           QObject* target, const char* targetProperty,
                           std::function<QVariant(const QVariant&)> toTarget = {});
    static Binding* TwoWay(NotifyPropertyChanged* source, const QString& property, std::function<QVariant()> get,
                           std::function<void(const QVariant&)> set, QObject* target, const char* targetProperty);

    // Writes the source's current value into the target.
    void UpdateTarget();

public Q_SLOTS:
    // The target changed: a two-way binding writes its value to the source.
    void TargetChanged();

private:
    Binding(BindingSource source, BindingTarget target, BindingMode mode, BindingConverter converter);
    void sourceChanged(const QString& name);
    QVariant readSource() const;

    QPointer<NotifyPropertyChanged> sourceObject;
    BindingSource source;
    BindingTarget target;
    BindingMode mode;
    BindingConverter converter;
    bool writing = false;
};

template<typename T, typename Signal>
BindingTarget BindingTarget::Custom(T* object, std::function<QVariant()> get, std::function<void(const QVariant&)> set,
                                    Signal changed)
{
    BindingTarget target;
    target.Object = object;
    target.Get = std::move(get);
    target.Set = std::move(set);
    target.Watch = [object, changed](Binding* binding) {
        return QObject::connect(object, changed, binding, &Binding::TargetChanged);
    };
    return target;
}

} // namespace penmark::ui
