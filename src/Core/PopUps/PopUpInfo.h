// The information pop-up: a body text (the template's own, or one the opener gives) and a close button.
#pragma once

#include "Core/PopUps/PopUpBase.h"
#include "Engine/Scene/Object.h"

#include <string_view>

namespace Engine::UI
{
class Text;
}

namespace VLCore
{

class PopUpInfo : public PopUpBase
{
public:
    // Editor data.
    struct Settings
    {
        Engine::UI::Text* bodyText = nullptr;
    };

    PopUpInfo() = default;
    explicit PopUpInfo(const Settings& settings);

    // A non-empty text replaces the body text (when there is one); an empty one keeps the template's.
    void Init(std::string_view bodyTextOverride);

    Engine::UI::Text* GetBodyText() const { return m_bodyText.Get(); }

private:
    Engine::Ref<Engine::UI::Text> m_bodyText;
};

} // namespace VLCore
