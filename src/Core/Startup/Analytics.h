// Sets the application's target frame rate at creation (60 frames per second). The analytics and social-network
// services that such a component would start are outside parties this game does not talk to: nothing is
// initialised and no app activation is reported.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"

namespace VLCore
{

class Analytics : public BaseBehaviour
{
public:
    static constexpr int TARGET_FRAME_RATE = 60;

    void OnCreate() override;
};

} // namespace VLCore
