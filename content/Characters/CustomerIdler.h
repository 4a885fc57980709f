// Keeps a waiting customer alive: once a walk-in (or an idle) has played to its end and nothing else has been asked
// of the customer, it plays one of the idles, and so on until the game plays the next state. This is what the
// customer's animation controller would do by itself with exit transitions, which ours leaves out.
#pragma once

#include "Core/UI/UIAnimator.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"

#include <string>
#include <vector>

namespace Content::Customers
{

class CustomerIdler : public Engine::Component
{
public:
    // Editor data.
    struct Settings
    {
        Engine::Ref<VLCore::UIAnimator> animator;
        // The idles to choose from, and the states after whose end the customer idles.
        std::vector<std::string> idles;
        std::vector<std::string> idleAfter;
    };

    explicit CustomerIdler(Settings settings);

    void OnFrame() override;

private:
    bool IdlesAfter(const std::string& state) const;

    Settings m_settings;
};

} // namespace Content::Customers
