// The current level's textures as the scooping classes read them from the level manager. While the manager holds
// no level yet (a scene being put together before the levels are loaded, a test) they are none, so the ball and the
// surface can be set up before the first level without raising the manager's out-of-range error.
#pragma once

#include <memory>

namespace Engine
{
class Texture;
}

class CurrentLevelTextures
{
public:
    static std::shared_ptr<Engine::Texture> Surface();
    static std::shared_ptr<Engine::Texture> SubSurface();
    static std::shared_ptr<Engine::Texture> Flavour();
};
