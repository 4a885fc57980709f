// One sound as data assets name it: a clip (none for a sound that has no clip yet, which then silently plays
// nothing) and the clip's own volume factor, a linear gain that every channel play multiplies in.
#pragma once

#include "Engine/Audio/AudioClip.h"

#include <memory>

namespace VLAudio
{

class AudioClipReference
{
public:
    std::shared_ptr<const Engine::Audio::AudioClip> audioClip;
    float volume = 1.0f;

    bool HasClip() const { return audioClip != nullptr; }
};

} // namespace VLAudio
