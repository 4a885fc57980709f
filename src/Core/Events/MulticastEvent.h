// A class-wide multicast event: handlers are comparable bound (target, method) pairs or plain callables, run in the
// order they subscribed. Subscribing and unsubscribing build a new immutable handler list and install it with an
// atomic compare-and-swap, so a send in progress goes on over the list it read.
#pragma once

#include "Engine/Base/AtomicSharedPointer.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace VLCore
{

// A handler: what to call, and an identity (target object and method) by which it is found again to unsubscribe.
template <typename... Args>
class Delegate
{
public:
    // A method bound to its target; two such delegates are equal when target and method are.
    template <typename Target>
    static Delegate Bind(Target* target, void (Target::*method)(Args...))
    {
        Delegate delegate;
        delegate.m_target = target;
        delegate.m_type = std::type_index(typeid(Target));
        static_assert(sizeof(method) <= sizeof(delegate.m_method), "member function pointer too large");
        std::memcpy(delegate.m_method.data(), &method, sizeof(method));
        delegate.m_call = [target, method](Args... args) { (target->*method)(args...); };
        return delegate;
    }
    // A plain callable with an explicit identity (`owner` may be any address that names the subscriber).
    static Delegate FromFunction(const void* owner, std::function<void(Args...)> function)
    {
        Delegate delegate;
        delegate.m_target = owner;
        delegate.m_call = std::move(function);
        return delegate;
    }

    void operator()(Args... args) const { m_call(args...); }

    friend bool operator==(const Delegate& a, const Delegate& b)
    {
        return a.m_target == b.m_target && a.m_type == b.m_type && a.m_method == b.m_method;
    }

private:
    struct NoType
    {
    };
    const void* m_target = nullptr;
    std::type_index m_type = std::type_index(typeid(NoType));
    std::array<unsigned char, 2 * sizeof(void*)> m_method{};
    std::function<void(Args...)> m_call;
};

template <typename... Args>
class MulticastEvent
{
public:
    using Handler = Delegate<Args...>;
    using List = std::vector<Handler>;

    MulticastEvent() : m_list(std::make_shared<const List>()) {}

    void Subscribe(const Handler& handler)
    {
        Replace([&](List& list) { list.push_back(handler); });
    }
    // Removes the most recently added equal handler; nothing when there is none.
    void Unsubscribe(const Handler& handler)
    {
        Replace([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
            {
                if (*it == handler)
                {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    template <typename Target>
    void Subscribe(Target* target, void (Target::*method)(Args...))
    {
        Subscribe(Handler::Bind(target, method));
    }
    template <typename Target>
    void Unsubscribe(Target* target, void (Target::*method)(Args...))
    {
        Unsubscribe(Handler::Bind(target, method));
    }

    // Runs the handlers of the list as it is now, in subscription order. An error from a handler is not caught:
    // it leaves the send and the handlers after it do not run.
    void Send(Args... args) const
    {
        const std::shared_ptr<const List> list = m_list.Load();
        if (list->empty())
        {
            return;
        }
        for (const Handler& handler : *list)
        {
            handler(args...);
        }
    }

    int HandlerCount() const { return static_cast<int>(m_list.Load()->size()); }

private:
    template <typename Change>
    void Replace(Change&& change)
    {
        std::shared_ptr<const List> expected = m_list.Load();
        while (true)
        {
            auto updated = std::make_shared<List>(*expected);
            change(*updated);
            if (m_list.CompareExchange(expected, std::shared_ptr<const List>(std::move(updated))))
            {
                return;
            }
        }
    }

    Engine::AtomicSharedPointer<const List> m_list;
};

} // namespace VLCore
