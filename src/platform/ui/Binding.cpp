/*
 * Joins a source property to a target property by reducing both sides to getter and setter
 * functions. Create fills in missing source functions from Qt's property system, connects the
 * change signals and makes the first write. From then on UpdateTarget carries values to the target
 * and TargetChanged carries them back. Both share the `writing` flag, which stops the echo that a
 * write sets off.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Error.h"

#include <QMetaProperty>

namespace penmark::ui {

namespace {
// The lookup includes inherited properties. Throwing here makes a misspelled name fail when the
// binding is set up rather than at a later change.
QMetaProperty findProperty(const QObject* object, const char* name)
{
    const QMetaObject* type = object->metaObject();
    const int index = type->indexOfProperty(name);
    if (index < 0)
        throw Error(QStringLiteral("%1 has no property %2").arg(QLatin1String(type->className()), QLatin1String(name)));
    return type->property(index);
}
} // namespace

BindingTarget BindingTarget::Property(QObject* object, const char* name)
{
    if (!object)
        throw Error(QStringLiteral("A binding needs a target object."));
    const QMetaProperty property = findProperty(object, name);
    BindingTarget target;
    target.Object = object;
    // The lambdas hold the raw pointer. The binding that stores them is a child of this object, so
    // it does not outlive it.
    target.Get = [object, property] { return property.read(object); };
    target.Set = [object, property](const QVariant& value) { property.write(object, value); };
    // Without a NOTIFY signal Watch stays empty, and Create then refuses a two-way binding.
    if (property.hasNotifySignal()) {
        target.Watch = [object, property](Binding* binding) {
            // The signal is known only as a QMetaMethod, so connect needs the slot in the same
            // form. The slot is looked up by its text at run time: renaming TargetChanged without
            // changing this string still compiles, but the connection fails.
            const QMetaMethod slot =
                Binding::staticMetaObject.method(Binding::staticMetaObject.indexOfSlot("TargetChanged()"));
            return QObject::connect(object, property.notifySignal(), binding, slot);
        };
    }
    return target;
}

BindingTarget BindingTarget::Shown(QWidget* widget)
{
    if (!widget)
        throw Error(QStringLiteral("A binding needs a target object."));
    BindingTarget target;
    target.Object = widget;
    // isVisible() would also be false while a parent is hidden. Before the page is on screen, a
    // source value of false would then seem to match, setVisible(false) would be skipped, and the
    // widget would appear together with the page.
    target.Get = [widget] { return QVariant(!widget->isHidden()); };
    target.Set = [widget](const QVariant& value) { widget->setVisible(value.toBool()); };
    return target;
}

// `sourceObject` becomes null when the source is destroyed, while the raw pointer inside `source`
// does not. That is why the update methods test `sourceObject` before they call any source
// function.
Binding::Binding(BindingSource source, BindingTarget target, BindingMode mode, BindingConverter converter)
    : QObject(target.Object)
    , sourceObject(source.Object)
    , source(std::move(source))
    , target(std::move(target))
    , mode(mode)
    , converter(std::move(converter))
{
}

Binding* Binding::Create(BindingSource source, BindingTarget target, BindingMode mode, BindingConverter converter)
{
    // A target getter is optional for one-way use: without it UpdateTarget cannot compare and
    // writes every time.
    if (!source.Object || !target.Object || !target.Set)
        throw Error(QStringLiteral("A binding needs a source object and a writable target."));
    const QByteArray name = source.Property.toUtf8();
    if (!source.Get) {
        const QMetaProperty property = findProperty(source.Object, name.constData());
        NotifyPropertyChanged* object = source.Object;
        source.Get = [object, property] { return property.read(object); };
    }
    if (mode == BindingMode::TwoWay && !source.Set) {
        const QMetaProperty property = findProperty(source.Object, name.constData());
        NotifyPropertyChanged* object = source.Object;
        source.Set = [object, property](const QVariant& value) { property.write(object, value); };
    }
    if (mode == BindingMode::TwoWay && !target.Watch)
        throw Error(QStringLiteral("A two-way binding needs a target with a change signal."));

    auto* binding = new Binding(std::move(source), std::move(target), mode, std::move(converter));
    connect(binding->sourceObject, &NotifyPropertyChanged::PropertyChanged, binding, &Binding::sourceChanged);
    if (mode == BindingMode::TwoWay)
        binding->target.Watch(binding);
    // This comes after Watch is connected, so the first write may already trigger TargetChanged;
    // the `writing` flag makes that call return at once.
    binding->UpdateTarget();
    return binding;
}

Binding* Binding::OneWay(NotifyPropertyChanged* source, const QString& property, std::function<QVariant()> get,
                         QObject* target, const char* targetProperty, std::function<QVariant(const QVariant&)> toTarget)
{
    return Create(BindingSource{source, property, std::move(get), {}}, BindingTarget::Property(target, targetProperty),
                  BindingMode::OneWay, BindingConverter{std::move(toTarget), {}});
}

Binding* Binding::TwoWay(NotifyPropertyChanged* source, const QString& property, std::function<QVariant()> get,
                         std::function<void(const QVariant&)> set, QObject* target, const char* targetProperty)
{
    return Create(BindingSource{source, property, std::move(get), std::move(set)},
                  BindingTarget::Property(target, targetProperty), BindingMode::TwoWay);
}

QVariant Binding::readSource() const
{
    const QVariant value = source.Get();
    return converter.ToTarget ? converter.ToTarget(value) : value;
}

void Binding::UpdateTarget()
{
    if (writing || !sourceObject)
        return;
    // Conversion comes before the comparison, so both values are in the target's form.
    const QVariant value = readSource();
    if (target.Get && target.Get() == value)
        return;
    // A change signal emitted inside Set calls TargetChanged before Set returns, and must find the
    // flag raised.
    writing = true;
    target.Set(value);
    writing = false;
}

void Binding::TargetChanged()
{
    if (writing || mode != BindingMode::TwoWay || !sourceObject || !target.Get)
        return;
    QVariant value = target.Get();
    if (converter.ToSource)
        value = converter.ToSource(value);
    // Here both values are in the source's form, since ToSource has already been applied. An equal
    // value would only raise a needless PropertyChanged.
    if (source.Get() == value)
        return;
    writing = true;
    source.Set(value);
    writing = false;
}

void Binding::sourceChanged(const QString& name)
{
    if (name.isEmpty() || name == source.Property)
        UpdateTarget();
}

} // namespace penmark::ui
