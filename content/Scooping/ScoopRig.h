// The scooping part of the scene as the editor would set it up: the surface template and materials, the ball with
// its mesh and curl, the painted ball's parent and sphere template, and the settings applied to each component.
// The scene builder calls BuildScoopRig once, with the tub's surface centre and the scoop's movement node.
#pragma once

#include "content/Scooping/ScoopingSettings.h"

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Template.h"

#include <memory>
#include <vector>

namespace Engine
{
class SceneObject;
}

class Surface;
class IceCreamBall;
class IceCreamBallTexture;

namespace Content::Scooping
{

// The tub's top: the surface shader with a soft sheen.
std::shared_ptr<Engine::Material> SurfaceMaterial();
// The curl: cut against "_UVCutOff", seen from both sides.
std::shared_ptr<Engine::Material> CurlMaterial();
// A glossy lit material showing its main texture: the ball mesh and the painted sphere.
std::shared_ptr<Engine::Material> BallMaterial();
// A UV sphere one ball size across (radius 0.5) whose first UV channel the ball remaps into the surface texture.
std::shared_ptr<Engine::Mesh> BallMesh();
// An object with a mesh renderer (the surface material) and a mesh collider; the surface fills in both meshes.
std::shared_ptr<const Engine::Template> SurfaceTemplate();
// A sphere with a mesh renderer, a hair larger than the ball mesh so that the painted ball is what shows in ball
// phase (both are shown there, at the same place).
std::shared_ptr<const Engine::Template> PixelSphereTemplate();

void ApplySettings(const ScoopingSettings& settings, Surface& surface);
void ApplySettings(const ScoopingSettings& settings, IceCreamBall& ball);
void ApplySettings(const ScoopingSettings& settings, IceCreamBallTexture& painter);

struct ScoopRig
{
    Surface* surface = nullptr;
    IceCreamBall* ball = nullptr;
    IceCreamBallTexture* painter = nullptr;
    Engine::SceneObject* ballObject = nullptr; // carries the ball and the painter; scaled by the ball's size
    Engine::SceneObject* ballMesh = nullptr;
    Engine::SceneObject* curl = nullptr;
    Engine::SceneObject* pixelBall = nullptr; // the painted sphere's parent
};

// Sets up the Surface singleton over `surfaceParent` (whose position is the centre of the tub's top), and builds
// the ball with its painter under `movementNode` (the scoop's horizontal movement node). `patchMasks` are the
// painter's masks (LoadPatchMasks).
ScoopRig BuildScoopRig(Engine::SceneObject& surfaceParent, Engine::SceneObject& movementNode,
                       std::vector<std::shared_ptr<Engine::Texture>> patchMasks, const ScoopingSettings& settings = {});

} // namespace Content::Scooping
