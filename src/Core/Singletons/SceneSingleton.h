// The base of every manager of which one instance lives at a time: `T::Instance()` finds or creates it on first use,
// `Init()` runs exactly once per class, and the instance's scene object survives scene loads.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Scene/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace VLCore
{

// Set when the application quits; shared by all components of one singleton class.
struct ApplicationQuitting
{
    bool quitting = false;
};

// Every singleton class's state is class-wide and lives as long as the process. A fresh process state for each
// test is the one reason to forget it: ResetAllForTests() returns every class to "nothing registered".
class SceneSingletonRegistry
{
public:
    static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
    static void ResetAllForTests()
    {
        for (const auto& reset : Resets())
        {
            reset();
        }
    }

private:
    static std::vector<std::function<void()>>& Resets()
    {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

template <typename T>
class SceneSingleton : public BaseBehaviour
{
public:
    // The instance of T, found in the scene or created on first use; none only while quitting with nothing
    // registered.
    static T* Instance();
    static bool isTemporaryInstance() { return s_isTemporaryInstance; }
    static void SetIsTemporaryInstance(bool value) { s_isTemporaryInstance = value; }

    // Does nothing: calling it through Instance() only makes sure the instance exists.
    void Touch() {}

    // The creation step: registers the first instance, removes duplicates, and initialises the class once.
    // Subclasses that add to it call this first and stop when the component did not survive it (!IsAlive()).
    void OnCreate() override;
    void OnQuit() override;

protected:
    // The concrete singleton's one-time initialisation, called by this base only.
    virtual void Init() = 0;

private:
    static void EnsureRegisteredForReset();
    static std::string TypeName();

    static inline Engine::Ref<T> s_instance;
    static inline bool s_isInitialized = false;
    static inline std::shared_ptr<ApplicationQuitting> s_isQuitting = std::make_shared<ApplicationQuitting>();
    static inline bool s_isTemporaryInstance = false;
    static inline bool s_resetRegistered = false;
};

template <typename T>
T* SceneSingleton<T>::Instance()
{
    EnsureRegisteredForReset();
    if (T* registered = s_instance.Get(); registered != nullptr)
    {
        return registered;
    }
    if (s_isQuitting->quitting)
    {
        return s_instance.Get();
    }
    Engine::Scene& scene = Engine::Scene::CurrentChecked();
    // An enabled component on an active object, even one whose own creation step has not run yet.
    for (T* candidate : scene.FindComponents<T>(true))
    {
        if (candidate->IsEnabled() && !candidate->IsBeingDestroyed() &&
            candidate->GetSceneObject().IsActiveInHierarchy())
        {
            s_instance = candidate;
            break;
        }
    }
    if (s_instance.IsNone())
    {
        s_isTemporaryInstance = true;
        // Adding the component runs its creation step at once, which registers and initialises it.
        T& created = scene.CreateObject(TypeName()).template AddComponent<T>();
        if (s_instance.IsNone())
        {
            s_instance = &created;
        }
    }
    if (!s_isInitialized)
    {
        T* registered = s_instance.Get();
        registered->GetSceneObject().SetSurvivesSceneLoad(true);
        s_isInitialized = true;
        static_cast<SceneSingleton<T>*>(registered)->Init();
    }
    return s_instance.Get();
}

template <typename T>
void SceneSingleton<T>::OnCreate()
{
    EnsureRegisteredForReset();
    T* self = static_cast<T*>(this);
    if (s_instance.IsNone())
    {
        s_instance = self;
    }
    else if (s_instance.Get() != self)
    {
        GetScene().Destroy(*this, Engine::Destruction::Now); // only the component; duplicates never run Init
        return;
    }
    if (!s_isInitialized)
    {
        GetSceneObject().SetSurvivesSceneLoad(true);
        s_isInitialized = true;
        Init();
    }
}

template <typename T>
void SceneSingleton<T>::OnQuit()
{
    s_isQuitting->quitting = true;
}

template <typename T>
void SceneSingleton<T>::EnsureRegisteredForReset()
{
    if (!s_resetRegistered)
    {
        s_resetRegistered = true;
        SceneSingletonRegistry::Register([] {
            s_instance.Reset();
            s_isInitialized = false;
            s_isQuitting = std::make_shared<ApplicationQuitting>();
            s_isTemporaryInstance = false;
        });
    }
}

template <typename T>
std::string SceneSingleton<T>::TypeName()
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled != nullptr) ? demangled : typeid(T).name();
    std::free(demangled); // NOLINT(cppcoreguidelines-no-malloc): the demangler hands back malloc'd memory
    return name;
}

} // namespace VLCore
