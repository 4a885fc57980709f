// An atomically replaceable shared pointer behind one small header: some of our targets' standard libraries have no
// std::atomic<std::shared_ptr>, where the free atomic functions on a shared_ptr still work.
#pragma once

#include <atomic>
#include <memory>

namespace Engine
{

template <typename T>
class AtomicSharedPointer
{
public:
    AtomicSharedPointer() = default;
    explicit AtomicSharedPointer(std::shared_ptr<T> value) : m_value(std::move(value)) {}
    AtomicSharedPointer(const AtomicSharedPointer&) = delete;
    AtomicSharedPointer& operator=(const AtomicSharedPointer&) = delete;

    std::shared_ptr<T> Load() const
    {
#if defined(__cpp_lib_atomic_shared_ptr)
        return m_value.load();
#else
        return std::atomic_load(&m_value);
#endif
    }

    // Installs `desired` when the value is still `expected`; otherwise `expected` becomes the current value.
    bool CompareExchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired)
    {
#if defined(__cpp_lib_atomic_shared_ptr)
        return m_value.compare_exchange_strong(expected, std::move(desired));
#else
        return std::atomic_compare_exchange_strong(&m_value, &expected, std::move(desired));
#endif
    }

private:
#if defined(__cpp_lib_atomic_shared_ptr)
    std::atomic<std::shared_ptr<T>> m_value;
#else
    std::shared_ptr<T> m_value;
#endif
};

} // namespace Engine
