/*
 * Holds the one registration table as a function-local static, so it exists before its first use.
 */
#include "platform/ui/DependencyService.h"

namespace penmark::ui {

std::unordered_map<std::type_index, DependencyService::Entry>& DependencyService::entries()
{
    static std::unordered_map<std::type_index, Entry> table;
    return table;
}

void DependencyService::Clear()
{
    entries().clear();
}

} // namespace penmark::ui
