/*
 * Connects a component to its object and scene. Enabling is turned into hook calls made by the
 * scene, and routines are handed to the scene's scheduler with this component as owner. Exposed
 * fields and methods sit in small lists searched by name from the front.
 */
#include "Engine/Scene/Component.h"

#include "Engine/Base/Log.h"
#include "Engine/Scene/Scene.h"

namespace Engine
{

Transform& Component::GetTransform() const
{
    return m_sceneObject->GetTransform();
}

Scene& Component::GetScene() const
{
    return m_sceneObject->GetScene();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    m_enabled = enabled;
    // The flag is stored in every case, but hooks run only for a created component on an active
    // object.
    if (!m_created || m_destroying || !m_sceneObject->IsActiveInHierarchy())
    {
        return;
    }
    if (enabled)
    {
        GetScene().RunEnable(*this);
    }
    else
    {
        GetScene().RunDisable(*this);
    }
}

bool Component::IsActiveAndEnabled() const
{
    return m_enabled && m_created && !m_destroying && IsAlive() && m_sceneObject->IsActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // The enabled flag is not looked at here, so a disabled component on an active object can
    // still start routines.
    if (!m_sceneObject->IsActiveInHierarchy() || m_destroying || !IsAlive())
    {
        Log::Warning("a timed routine cannot start on '{}': its object is inactive", m_sceneObject->Name());
        return {};
    }
    return GetScene().GetRoutines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle)
{
    GetScene().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines()
{
    GetScene().GetRoutines().StopAllOf(*this);
}

void Component::ExposeField(std::string name, FieldPointer field)
{
    // A known name gets its pointer replaced in place, which keeps names unique. A new name may
    // reallocate the list and so invalidate pointers that FindField returned earlier.
    for (auto& [existing, pointer] : m_fields)
    {
        if (existing == name)
        {
            pointer = field;
            return;
        }
    }
    m_fields.emplace_back(std::move(name), field);
}

void Component::ExposeMethod(std::string name, std::function<void()> method)
{
    for (auto& [existing, callable] : m_methods)
    {
        if (existing == name)
        {
            callable = std::move(method);
            return;
        }
    }
    m_methods.emplace_back(std::move(name), std::move(method));
}

const FieldPointer* Component::FindField(std::string_view name) const
{
    for (const auto& [existing, pointer] : m_fields)
    {
        if (existing == name)
        {
            return &pointer;
        }
    }
    return nullptr;
}

const std::function<void()>* Component::FindMethod(std::string_view name) const
{
    for (const auto& [existing, callable] : m_methods)
    {
        if (existing == name)
        {
            return &callable;
        }
    }
    return nullptr;
}

} // namespace Engine
