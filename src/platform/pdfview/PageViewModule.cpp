/*
 * Loads the page view library on first demand and hands out the views its entry function makes.
 * Create gets that function from entry(), which loads the library at the stored path and caches
 * both in one process-wide Module; later calls reuse it. A path must therefore be set before the
 * first Create, and once a load has succeeded SetPath changes nothing.
 */
#include "platform/pdfview/PageViewModule.h"

#include "platform/core/Error.h"

#include <QLibrary>

#include <memory>

namespace penmark::pdfview {

namespace {

struct Module
{
    QString path;
    std::unique_ptr<QLibrary> library;
    PageViewModule::Entry entry = nullptr;
};

Module& module()
{
    static Module shared;
    return shared;
}

PageViewModule::Entry entry()
{
    Module& loaded = module();
    if (loaded.entry)
        return loaded.entry;
    if (loaded.path.isEmpty())
        throw Error(QStringLiteral("No PDF view module is known."));
    // Held locally until the entry is found: a failed load or lookup throws with the shared state
    // untouched, so a later call tries again.
    auto library = std::make_unique<QLibrary>(loaded.path);
    if (!library->load())
        throw Error(QStringLiteral("The PDF view module cannot be loaded: %1").arg(library->errorString()));
    auto found = reinterpret_cast<PageViewModule::Entry>(library->resolve(PageViewModule::EntryName));
    if (!found)
        throw Error(QStringLiteral("The PDF view module %1 has no entry.").arg(loaded.path));
    // Kept loaded for the rest of the process: its views may live as long.
    loaded.library = std::move(library);
    loaded.entry = found;
    return found;
}

} // namespace

void PageViewModule::SetPath(const QString& path)
{
    if (!module().entry)
        module().path = path;
}

QString PageViewModule::Path()
{
    return module().path;
}

IPageView* PageViewModule::Create(QWidget* parent)
{
    IPageView* view = entry()(parent);
    if (!view)
        throw Error(QStringLiteral("The PDF view module made no view."));
    return view;
}

} // namespace penmark::pdfview
