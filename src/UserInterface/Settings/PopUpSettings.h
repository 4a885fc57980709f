// The settings pop-up: two switches, sound effects and vibration, each shown as a two-state toggle animated by a
// UI animator ("On" and "Off" when it opens, "SlideOn" and "SlideOff" when pressed). Every value it shows is read
// from the audio and haptics services when it opens and every change is written through them at once (the store
// gets it at the next save point). The vibration row shows only on devices that support haptics. The feedback
// and privacy-policy buttons stay hidden: the game has no address or policy page to open.
#pragma once

#include "Core/PopUps/PopUpBase.h"
#include "Engine/Scene/Object.h"

#include <string>
#include <string_view>

namespace Engine
{
class SceneObject;
}

namespace VLCore
{
class UIAnimator;
}

namespace VLUserInterface
{

class PopUpSettings : public VLCore::PopUpBase
{
public:
    static constexpr const char* RESOURCE_PATH = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";

    // The method names under which content binds the pop-up's buttons.
    static constexpr const char* ON_SOUND_TOGGLE_PRESSED = "OnSoundTogglePressed";
    static constexpr const char* ON_HAPTIC_TOGGLE_PRESSED = "OnHapticTogglePressed";
    static constexpr const char* ON_CLOSE_PRESSED = "OnClosePressed";
    static constexpr const char* ON_EMAIL_PRESSED = "OnEmailPressed";
    static constexpr const char* ON_PRIVACY_POLICY_PRESSED = "OnPrivacyPolicyPressed";

    // Editor data.
    struct Settings
    {
        VLCore::UIAnimator* soundToggle = nullptr; // may be none
        Engine::SceneObject* hapticToggleGroup = nullptr;
        VLCore::UIAnimator* hapticToggle = nullptr;
        Engine::SceneObject* feedbackButton = nullptr;
        Engine::SceneObject* privacyPolicyButton = nullptr;
    };

    PopUpSettings();
    explicit PopUpSettings(const Settings& settings);

    // Shows both switches as they stand, hides the two unused buttons, and plays the positive button sound.
    void OnStart() override;

    void OnSoundTogglePressed();
    void OnHapticTogglePressed();
    // Closes the pop-up (its negative sound and "Outro"), then plays the negative sound once more.
    void OnClosePressed();
    // Online: the positive sound and nothing else. Offline: the information pop-up and the negative sound.
    void OnEmailPressed();
    void OnPrivacyPolicyPressed() {}

    // Form URL-encoding (a space becomes "+", every byte but letters, digits and "-_.*" becomes %XX), after which
    // every "+" becomes "%20". Nothing in the game opens links.
    static std::string MyEscapeURL(std::string_view url);

    VLCore::UIAnimator* GetSoundToggle() const { return m_soundToggle.Get(); }
    VLCore::UIAnimator* GetHapticToggle() const { return m_hapticToggle.Get(); }
    Engine::SceneObject* GetHapticToggleGroup() const { return m_hapticToggleGroup.Get(); }

private:
    void ExposeMethods();
    // `positive` chooses ButtonPositive or ButtonNegative of the sound list, on the sound-effects channel.
    static void PlayButtonSound(bool positive);
    static void PlayToggle(VLCore::UIAnimator* toggle, const char* state);

    Engine::Ref<VLCore::UIAnimator> m_soundToggle;
    Engine::Ref<Engine::SceneObject> m_hapticToggleGroup;
    Engine::Ref<VLCore::UIAnimator> m_hapticToggle;
    Engine::Ref<Engine::SceneObject> m_feedbackButton;
    Engine::Ref<Engine::SceneObject> m_privacyPolicyButton;
};

} // namespace VLUserInterface
