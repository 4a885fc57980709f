#include "Core/Startup/Analytics.h"

#include "Engine/Scene/Scene.h"

namespace VLCore
{

void Analytics::OnCreate()
{
    GetScene().GetClock().SetTargetFrameRate(TARGET_FRAME_RATE);
    // The social-network SDK's initialisation (and its app-activation report once initialised, and again on each
    // resume) and the analytics SDK's start before the first frame are left out: the game sends nothing outside.
}

} // namespace VLCore
