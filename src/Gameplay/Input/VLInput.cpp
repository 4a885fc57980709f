/*
 * Forwards three per-finger button queries to the core services object, passing the finger index
 * on unchanged.
 */
#include "Gameplay/Input/VLInput.h"

#include "Core/SaveData/Cantrel.h"

namespace VLGameplay
{

bool VLInput::GetMouseButtonDown(int fingerIndex)
{
    // Fetched anew on each call and not kept, so a query made while there is no core answers
    // false.
    const VLCore::CoreAccess* core = VLCore::Cantrel::Core();
    return core != nullptr && core->GetMouseButtonDown(fingerIndex);
}

bool VLInput::GetMouseButton(int fingerIndex)
{
    const VLCore::CoreAccess* core = VLCore::Cantrel::Core();
    return core != nullptr && core->GetMouseButton(fingerIndex);
}

bool VLInput::GetMouseButtonUp(int fingerIndex)
{
    const VLCore::CoreAccess* core = VLCore::Cantrel::Core();
    return core != nullptr && core->GetMouseButtonUp(fingerIndex);
}

} // namespace VLGameplay
