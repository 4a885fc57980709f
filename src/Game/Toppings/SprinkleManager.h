// Named sprinkle configurations (pieces, picture, colour, shaker) found by their cosmetic client id, with fallbacks
// for ids it does not know. A scene singleton whose lists are authored data; the game itself never consults it.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class SceneObject;
class Template;
namespace UI
{
class Sprite;
}
} // namespace Engine

class SprinkleManager : public VLCore::SceneSingleton<SprinkleManager>
{
public:
    struct SprinkleConfig
    {
        // The configuration's client id.
        std::string m_name;
        // Templates of Sprinkle pieces.
        std::vector<std::shared_ptr<const Engine::Template>> m_sprinkles;
        std::shared_ptr<const Engine::UI::Sprite> m_displayImage;
        Engine::Colour m_colour{1.0f};
        bool m_isTopping = false;
        Engine::Ref<Engine::SceneObject> m_shaker;
    };

    // Editor data.
    std::vector<SprinkleConfig> sprinkles;
    // The fallback for requests that are not for a pattern.
    SprinkleConfig m_backUpSprinkleTopping;
    // The fallback for pattern requests and for IsTopping.
    SprinkleConfig m_backUpSprinkle;
    Engine::Ref<Engine::SceneObject> m_defaultShaker;

    Engine::SceneObject* GetDefaultShaker() const { return m_defaultShaker.Get(); }
    // The configuration of that id when it is of the kind asked for (a topping for a pattern request, not a topping
    // otherwise), none when it is of the other kind; the fallback of the request's kind for an unknown id.
    const SprinkleConfig* GetSprinkleFromClientID(const std::string& clientIDOfSprinkle, bool pattern);
    // Whether the id's configuration is a topping; the pattern fallback's answer for an unknown id.
    bool IsTopping(const std::string& clientID);

protected:
    void Init() override {}

private:
    // Made from `sprinkles` on first use, in list order; later changes to the list are not seen.
    void BuildDictionary();

    std::map<std::string, SprinkleConfig> m_sprinkleDict;
    bool m_dictionaryBuilt = false;
};
