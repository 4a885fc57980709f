// A one-button switch for all sound: its press turns music and sound effects both on or both off (following the
// music switch), and it shows its "on" object exactly while music is on and its "off" object otherwise. Content
// binds the button to the exposed method ON_PRESSED_METHOD.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
}

namespace VLAudio
{

class SoundToggleWidget : public VLCore::BaseBehaviour
{
public:
    // Editor data.
    struct Settings
    {
        Engine::SceneObject* on = nullptr;
        Engine::SceneObject* off = nullptr;
    };

    static constexpr const char* ON_PRESSED_METHOD = "OnMusicTooglePressed";

    SoundToggleWidget();
    explicit SoundToggleWidget(const Settings& settings);

    void OnStart() override;
    void OnMusicTooglePressed();

private:
    void UpdateVisuals();

    Engine::Ref<Engine::SceneObject> m_on;
    Engine::Ref<Engine::SceneObject> m_off;
};

} // namespace VLAudio
