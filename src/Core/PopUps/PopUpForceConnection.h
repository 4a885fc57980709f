// The pop-up that asks the player to go online: it checks once a second and closes itself as soon as the device
// is not offline. The hardware back button cannot close it.
#pragma once

#include "Core/PopUps/PopUpBase.h"

namespace VLCore
{

class PopUpForceConnection : public PopUpBase
{
public:
    static constexpr float CHECK_TIME = 1.0f;

    // Editor data.
    struct Settings
    {
        // Kept with the pop-up's settings; the once-a-second check closes the pop-up whatever it says.
        bool autoCloseWhenConnection = true;
    };

    PopUpForceConnection() = default;
    explicit PopUpForceConnection(const Settings& settings)
        : m_autoCloseWhenConnection(settings.autoCloseWhenConnection)
    {
    }

    bool GetAutoCloseWhenConnection() const { return m_autoCloseWhenConnection; }

    bool AllowHardBackButtonPress() override { return false; }

    void OnFrame() override;

private:
    bool m_autoCloseWhenConnection = true;
    float m_timer = CHECK_TIME;
};

} // namespace VLCore
