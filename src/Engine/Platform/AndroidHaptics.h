// Android builds only. The phone's haptics backend: the player view's system haptic feedback. Every haptic kind
// gives the same system feedback (the view's VIRTUAL_KEY constant, read once): the phone's own feel for a key
// press, which the system tunes per device, rather than patterns of our own.
#pragma once

#include "Engine/Platform/AndroidPlayerView.h"
#include "Engine/Platform/HapticsBackend.h"

namespace Engine
{

class AndroidHaptics final : public HapticsBackend
{
public:
    // The view is borrowed and outlives this backend.
    explicit AndroidHaptics(AndroidPlayerView& view);

    std::string_view Name() const override { return "Android haptic feedback"; }
    bool HasMotor() const override { return m_hasMotor; }
    void Trigger(HapticType type) override;

private:
    AndroidPlayerView& m_view;
    int m_feedbackConstant = 1; // VIRTUAL_KEY's documented value, should the lookup fail
    bool m_hasMotor = false;
};

} // namespace Engine
