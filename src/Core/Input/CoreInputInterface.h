// The input filter's editor data, on the start-up object: how many fingers to follow, and the pop-up templates
// whose kind of pop-up holds back gameplay touches while one is open.
#pragma once

#include "Engine/Scene/Component.h"

#include <memory>
#include <vector>

namespace Engine
{
class Template;
}

namespace VLCore
{

class CoreInputInterface : public Engine::Component
{
public:
    struct Settings
    {
        int maxFingerCount = 1;
        // Adverts do not exist in this game; the switch is kept with the settings and read by nothing.
        bool stopInputDuringAds = true;
        std::vector<std::shared_ptr<const Engine::Template>> popUpsToStopInput;
    };

    CoreInputInterface() = default;
    explicit CoreInputInterface(Settings settings);

    int GetMaxFingerCount() const { return m_maxFingerCount; }
    bool GetStopInputDuringAds() const { return m_stopInputDuringAds; }
    const std::vector<std::shared_ptr<const Engine::Template>>& GetPopUpsToStopInput() const
    {
        return m_popUpsToStopInput;
    }

private:
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<std::shared_ptr<const Engine::Template>> m_popUpsToStopInput;
};

} // namespace VLCore
