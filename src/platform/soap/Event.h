#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace penmark::soap {

// An event with a handler list that any thread may change without a lock:
// Subscribe and Unsubscribe read the current list, build the changed one and
// install it with a compare-and-swap, retrying until no other change came in
// between. Raise reads the list once and calls exactly that copy, in
// subscription order, on the raising thread; a handler added twice is called
// twice.
template<class... Args>
class Event
{
public:
    using Handler = std::function<void(Args...)>;
    using Token = quint64;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns the token that removes this subscription.
    Token Subscribe(Handler handler)
    {
        const Token token = m_nextToken.fetch_add(1);
        ListPtr current = m_handlers.load();
        for (;;) {
            auto changed = std::make_shared<List>(current ? *current : List());
            changed->push_back(Entry{token, handler});
            if (m_handlers.compare_exchange_weak(current, ListPtr(std::move(changed))))
                return token;
        }
    }

    void Unsubscribe(Token token)
    {
        ListPtr current = m_handlers.load();
        for (;;) {
            if (!current)
                return;
            auto changed = std::make_shared<List>(*current);
            std::erase_if(*changed, [token](const Entry& entry) { return entry.token == token; });
            if (changed->size() == current->size())
                return;
            if (m_handlers.compare_exchange_weak(current, changed->empty() ? ListPtr() : ListPtr(std::move(changed))))
                return;
        }
    }

    bool HasHandlers() const
    {
        const ListPtr handlers = m_handlers.load();
        return handlers && !handlers->empty();
    }

    // Calls the handlers; does nothing without one. `make` builds the
    // arguments only when there is a handler to receive them.
    template<class Make>
    void RaiseWith(Make make) const
    {
        const ListPtr handlers = m_handlers.load();
        if (!handlers || handlers->empty())
            return;
        std::apply([&handlers](auto&&... args) {
            for (const Entry& entry : *handlers)
                entry.handler(args...);
        }, make());
    }

    void Raise(Args... args) const
    {
        RaiseWith([&] { return std::forward_as_tuple(args...); });
    }

private:
    struct Entry
    {
        Token token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    using ListPtr = std::shared_ptr<const List>;

    std::atomic<ListPtr> m_handlers;
    std::atomic<Token> m_nextToken{1};
};

} // namespace penmark::soap
