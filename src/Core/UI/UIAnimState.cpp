#include "Core/UI/UIAnimState.h"

#include "Engine/Animation/AnimationController.h"

namespace VLCore
{

std::int32_t UIAnimState::NameHash()
{
    // A name whose hash happens to be HASH_NOT_COMPUTED is simply hashed again each time: the answer is the same.
    if (animationNameHash == HASH_NOT_COMPUTED)
    {
        animationNameHash = Engine::AnimationController::HashName(animationName);
    }
    return animationNameHash;
}

} // namespace VLCore
