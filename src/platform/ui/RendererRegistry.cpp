/*
 * Maps a view class, identified by the address of its meta-object, to a factory in one
 * process-wide table; registering a class again replaces its factory.
 */
#include "platform/ui/RendererRegistry.h"

#include <QHash>

namespace penmark::ui {

namespace {
QHash<const QMetaObject*, RendererRegistry::Factory>& factories()
{
    static QHash<const QMetaObject*, RendererRegistry::Factory> table;
    return table;
}
} // namespace

void RendererRegistry::Register(const QMetaObject& viewType, Factory factory)
{
    factories().insert(&viewType, std::move(factory));
}

void RendererRegistry::Unregister(const QMetaObject& viewType)
{
    factories().remove(&viewType);
}

QWidget* RendererRegistry::CreateNative(QObject* view, QWidget* parent)
{
    if (!view)
        return nullptr;
    // Walks from the view's own class up to its bases, so the most derived factory wins. An empty
    // factory is passed over like a missing one.
    for (const QMetaObject* type = view->metaObject(); type; type = type->superClass()) {
        auto it = factories().constFind(type);
        if (it != factories().constEnd() && *it)
            return (*it)(view, parent);
    }
    return nullptr;
}

} // namespace penmark::ui
