// The click of every UI control: after each frame in which the primary pointer went down on a selectable control,
// the sound list's AutoButton plays once on the sound-effects channel, unless sound effects are off or the
// control's object is tagged DONT_TRIGGER_TAG. Put one on the root canvas.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"

namespace VLAudio
{

class AudioAutoButton : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* DONT_TRIGGER_TAG = "DontTriggerAutoButtonSound";

    void OnAfterFrame() override;
};

} // namespace VLAudio
