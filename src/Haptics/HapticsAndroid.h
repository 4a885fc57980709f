// Android builds only. The phone's haptics platform: the player view's system haptic feedback through the
// engine's Android backend. Every haptic type gives the same feedback, the view's VIRTUAL_KEY constant: the
// phone's own feel for a key press. The device counts as capable from 1024 MB of system memory up.
#pragma once

#include "Haptics/HapticsBase.h"

#include "Engine/Platform/AndroidHaptics.h"
#include "Engine/Platform/AndroidPlayerView.h"

namespace VLHaptics
{

class HapticsAndroid final : public HapticsBase
{
public:
    static constexpr int MINIMUM_MEMORY_MEGABYTES = 1024;

    // The view is the current activity's player view; borrowed, it outlives this object.
    explicit HapticsAndroid(Engine::AndroidPlayerView& playerView);

    bool IsSupported() override;
    // The type is not passed on: the system gives one feedback for all.
    void Trigger(int type) override;

private:
    Engine::AndroidHaptics m_backend;
};

} // namespace VLHaptics
