// The desktop's haptics platform: feedback goes to an engine haptics backend (a game controller's rumble by
// default; the recording backend in tests and headless runs). The device counts as capable when it has more than
// 1023 MB of system memory, the same rule the phone uses, and the backend has a motor to drive at that moment.
#pragma once

#include "Haptics/HapticsBase.h"

#include "Engine/Platform/HapticsBackend.h"

#include <memory>

namespace VLHaptics
{

class HapticsDesktop final : public HapticsBase
{
public:
    // Less memory than this many megabytes (at most 1023) counts as a device too weak for haptics.
    static constexpr int MINIMUM_MEMORY_MEGABYTES = 1024;

    // None: the controller rumble.
    explicit HapticsDesktop(std::unique_ptr<Engine::HapticsBackend> backend = nullptr);

    bool IsSupported() override;
    // Every type the backend knows plays as its own; the service has already decided whether to trigger at all.
    void Trigger(int type) override;

    Engine::HapticsBackend& GetBackend() const { return *m_backend; }

private:
    std::unique_ptr<Engine::HapticsBackend> m_backend;
};

} // namespace VLHaptics
