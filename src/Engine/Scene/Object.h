// The base of everything the scene owns (scene objects and components), and Ref<T>: the way other code holds one.
// A Ref reads as none once its target is destroyed, so no dangling pointer can be reached through it.
#pragma once

#include "Engine/Base/Errors.h"

#include <memory>
#include <type_traits>

namespace Engine
{

class Object;

// Shared between an object and every Ref to it; the object clears it when it is destroyed.
struct Lifeline
{
    Object* object = nullptr;
};

class Object
{
public:
    Object() : m_lifeline(std::make_shared<Lifeline>(Lifeline{this})) {}
    virtual ~Object() { m_lifeline->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the object is destroyed (at once, or at the end of the frame when that comes).
    bool IsAlive() const { return m_lifeline->object != nullptr; }
    const std::shared_ptr<Lifeline>& GetLifeline() const { return m_lifeline; }

protected:
    void EndLife() { m_lifeline->object = nullptr; }

private:
    std::shared_ptr<Lifeline> m_lifeline;
};

template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {} // NOLINT(google-explicit-constructor): none converts implicitly, as a pointer does
    Ref(T* target) // NOLINT(google-explicit-constructor)
        : m_lifeline(target != nullptr ? target->GetLifeline() : nullptr), m_target(target)
    {
    }
    Ref(T& target) : Ref(&target) {} // NOLINT(google-explicit-constructor)
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) // NOLINT(google-explicit-constructor)
        : Ref(other.Get())
    {
        if (other.IsMissing())
        {
            m_lifeline = other.GetLifeline();
            m_target = nullptr;
        }
    }

    // The target, or nullptr when none was set or it has been destroyed.
    T* Get() const { return (m_lifeline && m_lifeline->object != nullptr) ? m_target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    // A target was set and has since been destroyed.
    bool IsMissing() const { return m_lifeline && m_lifeline->object == nullptr; }

    // Reaching through a reference that is none is the runtime's null-reference error.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    const std::shared_ptr<Lifeline>& GetLifeline() const { return m_lifeline; }

private:
    T& Checked() const
    {
        T* target = Get();
        if (target == nullptr)
        {
            throw NullReferenceError(IsMissing() ? "the referenced object has been destroyed"
                                                 : "the reference is not set");
        }
        return *target;
    }

    std::shared_ptr<Lifeline> m_lifeline;
    T* m_target = nullptr;
};

} // namespace Engine
