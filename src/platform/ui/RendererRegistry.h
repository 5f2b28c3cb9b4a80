#pragma once

#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <functional>

namespace penmark::ui {

// Native renderers: a shared view (a QObject of the application's code) gets
// its native widget from a factory that the host registers for the view's
// type. The application never includes the host; it asks the registry.
class RendererRegistry
{
public:
    // Builds the native widget for `view` as a child of `parent`.
    using Factory = std::function<QWidget*(QObject* view, QWidget* parent)>;

    // Registers the factory for views of type View (and its subclasses, unless
    // a subclass has a factory of its own).
    template<typename View>
    static void Register(Factory factory)
    {
        Register(View::staticMetaObject, std::move(factory));
    }
    static void Register(const QMetaObject& viewType, Factory factory);
    static void Unregister(const QMetaObject& viewType);

    // The native widget for `view`, or null when no factory is registered for
    // its type or any of its base types.
    static QWidget* CreateNative(QObject* view, QWidget* parent);
};

} // namespace penmark::ui
