// What the samples share: procedural textures made in code (an ice-cream swirl with sprinkles, a gingham cloth, a
// soft round shadow), the parlour's lights, soft contact shadows and a camera that circles what it looks at.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Component.h"

#include <memory>

namespace Engine
{
class Scene;
class SceneObject;
} // namespace Engine

namespace Samples
{

// A pleasant pastel palette, in display colours.
namespace Palette
{
inline const Engine::Colour STRAWBERRY{0.97f, 0.58f, 0.68f, 1.0f};
inline const Engine::Colour VANILLA{1.0f, 0.94f, 0.80f, 1.0f};
inline const Engine::Colour MINT{0.62f, 0.88f, 0.78f, 1.0f};
inline const Engine::Colour CHOCOLATE{0.48f, 0.30f, 0.22f, 1.0f};
inline const Engine::Colour LEMON{1.0f, 0.88f, 0.45f, 1.0f};
inline const Engine::Colour BLUEBERRY{0.55f, 0.66f, 0.95f, 1.0f};
inline const Engine::Colour SKY{0.80f, 0.90f, 0.97f, 1.0f};
} // namespace Palette

// 512 x 256, wrapped once around a sphere: two flavours swirled together, with sprinkles.
std::shared_ptr<Engine::Texture> MakeSwirlTexture(const Engine::Colour& first, const Engine::Colour& second);
// A tile of gingham cloth in `colour` over cream, to repeat over a table.
std::shared_ptr<Engine::Texture> MakeGinghamTexture(const Engine::Colour& colour);
// White with alpha falling off softly from the centre: a contact shadow.
std::shared_ptr<Engine::Texture> MakeSoftShadowTexture();

// A warm key light from the upper left, a cool, weak fill from the right and a sky/ground ambient.
void AddParlourLights(Engine::Scene& scene);
// A soft round shadow of `radius` on the floor (y = `floorY`) under `centre`.
Engine::SceneObject& AddContactShadow(Engine::Scene& scene, Engine::Vector3 centre, float radius, float floorY = 0.0f);

// Moves its object round `target` on a circle and keeps it looking at it, bobbing gently.
class OrbitingCamera : public Engine::Component
{
public:
    struct Settings
    {
        Engine::Vector3 target{0.0f};
        float radius = 5.0f;
        float height = 2.0f;
        float degreesPerSecond = 12.0f;
        float startDegrees = -20.0f;
        float bob = 0.15f; // up and down, in world units
    };
    explicit OrbitingCamera(const Settings& settings) : m_settings(settings) {}

    void OnCreate() override { Place(0.0f); }
    void OnFrame() override;

private:
    void Place(float seconds);

    Settings m_settings;
};

} // namespace Samples
