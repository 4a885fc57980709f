/*
 * Shows the sound and haptic switches and writes each press through to the audio and haptics
 * services that Cantrel hands out. The pop-up keeps no copy of either setting: OnStart reads the
 * services to choose the resting animation, and a press flips the service, then reads it back to
 * choose the sliding one. Both constructors expose the handlers, so content can bind them however
 * the object was made. Where a service or scene reference is null, the code skips that part or
 * treats it as off.
 */
#include "UserInterface/Settings/PopUpSettings.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioSoundList.h"
#include "Core/SaveData/Cantrel.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Scene/SceneObject.h"

#include <fmt/format.h>

namespace VLUserInterface
{

PopUpSettings::PopUpSettings()
{
    ExposeMethods();
}

PopUpSettings::PopUpSettings(const Settings& settings)
    : m_soundToggle(settings.soundToggle),
      m_hapticToggleGroup(settings.hapticToggleGroup),
      m_hapticToggle(settings.hapticToggle),
      m_feedbackButton(settings.feedbackButton),
      m_privacyPolicyButton(settings.privacyPolicyButton)
{
    ExposeMethods();
}

void PopUpSettings::ExposeMethods()
{
    ExposeMethod(ON_SOUND_TOGGLE_PRESSED, [this] { OnSoundTogglePressed(); });
    ExposeMethod(ON_HAPTIC_TOGGLE_PRESSED, [this] { OnHapticTogglePressed(); });
    ExposeMethod(ON_CLOSE_PRESSED, [this] { OnClosePressed(); });
    ExposeMethod(ON_EMAIL_PRESSED, [this] { OnEmailPressed(); });
    ExposeMethod(ON_PRIVACY_POLICY_PRESSED, [this] { OnPrivacyPolicyPressed(); });
}

void PopUpSettings::PlayButtonSound(bool positive)
{
    VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    // Without an audio service or a sound list the click is dropped quietly, and the handler that
    // asked for it carries on.
    if (audio == nullptr || audio->GetAudioSoundList() == nullptr)
    {
        return;
    }
    const VLAudio::AudioSoundList& sounds = *audio->GetAudioSoundList();
    audio->PlaySFX(positive ? sounds.ButtonPositive : sounds.ButtonNegative, 0, true, false, {},
                   VLAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

void PopUpSettings::PlayToggle(VLCore::UIAnimator* toggle, const char* state)
{
    // The null check sits here so that the press handlers can pass their references on unchecked.
    if (toggle != nullptr)
    {
        toggle->PlayAnimation(state, {}, 0.0f, false, 0.0f, 0);
    }
}

void PopUpSettings::OnStart()
{
    const VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    const VLCore::HapticsAccess* haptics = VLCore::Cantrel::Haptics();
    if (VLCore::UIAnimator* soundToggle = m_soundToggle.Get(); soundToggle != nullptr)
    {
        // With no audio service the switch shows as off.
        PlayToggle(soundToggle, audio != nullptr && audio->GetSFXEnabled() ? ANIM_ON : ANIM_OFF);
    }
    if (Engine::SceneObject* group = m_hapticToggleGroup.Get(); group != nullptr)
    {
        group->SetActive(haptics != nullptr && haptics->GetSupported());
    }
    // Comes after the group's SetActive: a toggle that sits under a group just hidden is no longer
    // active in the hierarchy and gets no animation.
    if (VLCore::UIAnimator* hapticToggle = m_hapticToggle.Get();
        hapticToggle != nullptr && hapticToggle->GetSceneObject().IsActiveInHierarchy())
    {
        PlayToggle(hapticToggle, haptics != nullptr && haptics->GetEnabled() ? ANIM_ON : ANIM_OFF);
    }
    for (Engine::SceneObject* hidden : {m_feedbackButton.Get(), m_privacyPolicyButton.Get()})
    {
        if (hidden != nullptr)
        {
            hidden->SetActive(false);
        }
    }
    PlayButtonSound(true);
}

void PopUpSettings::OnSoundTogglePressed()
{
    VLCore::AudioAccess* audio = VLCore::Cantrel::Audio();
    if (audio == nullptr)
    {
        return;
    }
    // The snapshot follows and the switch is stored; music is not touched.
    audio->SetSFXEnabled(!audio->GetSFXEnabled());
    // Read back instead of assumed, so the animation and the click follow what the service holds
    // after the call.
    const bool enabled = audio->GetSFXEnabled();
    PlayToggle(m_soundToggle.Get(), enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    // After the switch: switching sound effects off makes its own click silent.
    PlayButtonSound(enabled);
}

void PopUpSettings::OnHapticTogglePressed()
{
    VLCore::HapticsAccess* haptics = VLCore::Cantrel::Haptics();
    // Without a haptics service a press does nothing at all: no animation and no click.
    if (haptics == nullptr)
    {
        return;
    }
    haptics->SetEnabled(!haptics->GetEnabled());
    const bool enabled = haptics->GetEnabled();
    PlayToggle(m_hapticToggle.Get(), enabled ? ANIM_SLIDEON : ANIM_SLIDEOFF);
    PlayButtonSound(enabled);
}

void PopUpSettings::OnClosePressed()
{
    Close();
    PlayButtonSound(false);
}

void PopUpSettings::OnEmailPressed()
{
    VLCore::CoreAccess* core = VLCore::Cantrel::Core();
    // A missing core service counts as online, so the information pop-up needs a service that
    // reports airplane mode.
    if (core == nullptr || !core->IsAirplaneMode())
    {
        PlayButtonSound(true);
        return;
    }
    core->ShowPopUpInfo({}, {});
    PlayButtonSound(false);
}

std::string PopUpSettings::MyEscapeURL(std::string_view url)
{
    std::string escaped;
    for (const char c : url)
    {
        // The cast keeps bytes above 0x7F positive whichever sign char has, so 0xC3 is 195 in the
        // range tests and formats as C3.
        const auto byte = static_cast<unsigned char>(c);
        // The ranges are compared directly, so the result does not depend on the locale.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '_' || byte == '.' || byte == '*';
        if (plain)
        {
            escaped += c;
        }
        else if (byte == ' ')
        {
            escaped += "%20"; // form encoding's "+", replaced as the last step
        }
        else
        {
            // Escapes go byte by byte, so a two-byte UTF-8 character such as C3 A9 becomes %C3%A9.
            // A literal plus sign becomes %2B and stays distinct from a space: "a b+c" gives
            // "a%20b%2Bc".
            escaped += fmt::format("%{:02X}", byte);
        }
    }
    return escaped;
}

} // namespace VLUserInterface
