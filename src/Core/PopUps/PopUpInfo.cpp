/*
 * Puts an opener's text into the body label that the settings named; with no label set, the text
 * is dropped without a log line.
 */
#include "Core/PopUps/PopUpInfo.h"

#include "Engine/UI/Text.h"

#include <string>

namespace VLCore
{

PopUpInfo::PopUpInfo(const Settings& settings) : m_bodyText(settings.bodyText) {}

void PopUpInfo::Init(std::string_view bodyTextOverride)
{
    if (!bodyTextOverride.empty())
    {
        if (Engine::UI::Text* body = m_bodyText.Get(); body != nullptr)
        {
            body->SetText(std::string(bodyTextOverride));
        }
    }
}

} // namespace VLCore
