/*
 * Runs as a chain of early exits once per frame and reaches the sound only when all of them pass.
 * The press comes from the pointer state and the control from the event system's selection.
 * Nothing is remembered between frames.
 */
#include "Audio/AudioAutoButton.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Selectable.h"

namespace VLAudio
{

void AudioAutoButton::OnAfterFrame()
{
    VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    if (audio == nullptr || !audio->GetSFXEnabled())
    {
        return;
    }
    const AudioSoundList* soundList = audio->GetAudioSoundList();
    // Pointer 0 is the mouse and the first finger alike.
    if (soundList == nullptr || !GetScene().GetPointers().GetDown(0))
    {
        return;
    }
    // No hit test is made here: the press counts for whichever object is selected at this moment.
    const Engine::UI::EventSystem* eventSystem = Engine::UI::EventSystem::Of(GetScene());
    const Engine::SceneObject* selected = eventSystem != nullptr ? eventSystem->SelectedObject() : nullptr;
    if (selected == nullptr || selected->GetComponent<Engine::UI::Selectable>() == nullptr ||
        selected->Tag() == DONT_TRIGGER_TAG)
    {
        return;
    }
    audio->PlayOneShotSFX(soundList->AutoButton, 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
}

} // namespace VLAudio
