/*
 * Flips the audio service's music switch on a press and then redraws from what the service
 * reports, so the widget stores no on/off state of its own.
 */
#include "Audio/SoundToggleWidget.h"

#include "Core/SaveData/Cantrel.h"
#include "Engine/Scene/SceneObject.h"

namespace VLAudio
{

SoundToggleWidget::SoundToggleWidget() : SoundToggleWidget(Settings{}) {}

SoundToggleWidget::SoundToggleWidget(const Settings& settings) : m_on(settings.on), m_off(settings.off)
{
    ExposeMethod(ON_PRESSED_METHOD, [this] { OnMusicTooglePressed(); });
}

void SoundToggleWidget::OnStart()
{
    UpdateVisuals();
}

void SoundToggleWidget::OnMusicTooglePressed()
{
    VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    if (audio != nullptr)
    {
        // One switch for all sound: both follow the music switch.
        const bool enabled = !audio->GetMusicEnabled();
        audio->SetMusicEnabled(enabled);
        audio->SetSFXEnabled(enabled);
    }
    // Runs even when there is no service, and reads the switch back instead of reusing the value
    // just set.
    UpdateVisuals();
}

void SoundToggleWidget::UpdateVisuals()
{
    // Without an audio service the music counts as off, so the "off" object is the one shown.
    const VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    const bool musicOn = audio != nullptr && audio->GetMusicEnabled();
    if (Engine::SceneObject* on = m_on.Get(); on != nullptr)
    {
        on->SetActive(musicOn);
    }
    if (Engine::SceneObject* off = m_off.Get(); off != nullptr)
    {
        off->SetActive(!musicOn);
    }
}

} // namespace VLAudio
