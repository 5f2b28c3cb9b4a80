#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace penmark::ui {

// Service lookup by interface: the host registers its platform services, and
// shared code finds them by the interface type. Get answers null when nothing
// is registered for the interface.
class DependencyService
{
public:
    // Registers one shared instance for interface I.
    template<typename I>
    static void Register(std::shared_ptr<I> instance)
    {
        entries()[std::type_index(typeid(I))] = Entry{std::static_pointer_cast<void>(std::move(instance)), {}};
    }

    // Registers type T for interface I; the instance is made on the first Get.
    template<typename I, typename T>
    static void Register()
    {
        entries()[std::type_index(typeid(I))] =
            Entry{{}, [] { return std::static_pointer_cast<void>(std::shared_ptr<I>(std::make_shared<T>())); }};
    }

    template<typename I>
    static std::shared_ptr<I> Get()
    {
        auto it = entries().find(std::type_index(typeid(I)));
        if (it == entries().end())
            return nullptr;
        if (!it->second.instance && it->second.factory)
            it->second.instance = it->second.factory();
        return std::static_pointer_cast<I>(it->second.instance);
    }

    template<typename I>
    static void Unregister()
    {
        entries().erase(std::type_index(typeid(I)));
    }

    // Drops every registration (tests start from an empty lookup).
    static void Clear();

private:
    struct Entry
    {
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };
    static std::unordered_map<std::type_index, Entry>& entries();
};

} // namespace penmark::ui
