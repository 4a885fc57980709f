// Hosts timed routines for code that is not a component (audio fades, for one). Its routines keep running across
// scene loads, because its object survives them.
#pragma once

#include "Core/Singletons/SceneSingleton.h"

namespace VLCore
{

class RoutineHelper : public SceneSingleton<RoutineHelper>
{
public:
    Engine::RoutineHandle Run(Engine::Routine routine) { return StartRoutine(std::move(routine)); }
    void Stop(Engine::RoutineHandle routine) { StopRoutine(routine); }

protected:
    void Init() override {}
};

} // namespace VLCore
