// The game's scene around the tub, as the editor would set it up: the parlour (pastel walls, the striped awning,
// the white counter, the warm key light and the cool fill, soft contact shadows), the tub with the scoopable
// surface, the metal scoop on its movement node with the ball under it, the reticule, the cone in its holder, the
// fog of the toppings stage, the camera rig, the scene choreography and the reference picture on the UI canvas.
// BuildParlour builds all of it into a scene and hands back every part the game's flow wires up.
#pragma once

#include "Engine/Scene/Template.h"

#include <memory>
#include <string>

namespace Engine
{
class AnimationController;
class Camera;
class Scene;
class SceneObject;
namespace UI
{
class Canvas;
class Image;
} // namespace UI
} // namespace Engine

namespace VLCore
{
class UIAnimator;
}

class CameraController;
class ConeParent;
class DepthMap;
class FogPlane;
class IceCreamBall;
class IceCreamBallTexture;
class ReferenceImage;
class SceneAnimator;
class ScoopController;
class Surface;

namespace Content
{

// The cone template's resource path.
inline constexpr const char* CONE_TEMPLATE_PATH = "Prefabs/Cone";

struct ParlourSettings
{
    // The game's data folder; the ball painter's patch masks are read from its "scooping" folder (and drawn afresh
    // where a file is missing). Empty: the project's own assets.
    std::string assetsFolder;
};

// Every part of the parlour that the game's flow, the samples and the tests reach. All are owned by the scene.
struct Parlour
{
    // The scenery the cone picture leaves out: the room, the counter, the tub and the cone's holder.
    Engine::SceneObject* scenery = nullptr;
    Engine::SceneObject* surfaceParent = nullptr;
    Surface* surface = nullptr;
    DepthMap* depthMap = nullptr;

    // The scoop: where it stands unpanned, its parent node, the node it moves on, and the model on that node.
    Engine::SceneObject* scoopOrigin = nullptr;
    Engine::SceneObject* scoopParent = nullptr;
    Engine::SceneObject* movementNode = nullptr;
    Engine::SceneObject* scoopModel = nullptr;
    Engine::AnimationController* scoopAnimator = nullptr;
    ScoopController* scoopController = nullptr;
    IceCreamBall* iceCreamBall = nullptr;
    IceCreamBallTexture* iceCreamBallTexture = nullptr;
    Engine::SceneObject* reticule = nullptr;
    Engine::SceneObject* shrinkRing = nullptr;

    // The cone stand (the node the choreography moves) with the cone parent on it, and the cone template.
    Engine::SceneObject* coneStand = nullptr;
    ConeParent* coneParent = nullptr;
    std::shared_ptr<const Engine::Template> coneTemplate;

    FogPlane* fogPlane = nullptr;
    CameraController* cameraController = nullptr;
    Engine::Camera* camera = nullptr;
    SceneAnimator* sceneAnimator = nullptr;

    Engine::UI::Canvas* canvas = nullptr;
    ReferenceImage* referenceImage = nullptr;
    VLCore::UIAnimator* referenceImageAnimator = nullptr;
    Engine::UI::Image* referencePicture = nullptr;
    Engine::SceneObject* referenceImageInstructionText = nullptr;
};

// Builds the parlour into `scene` (which becomes the current scene while it is built) and registers the cone
// template at CONE_TEMPLATE_PATH. Build it once per scene: its managers are scene singletons.
Parlour BuildParlour(Engine::Scene& scene, const ParlourSettings& settings = {});

// The cone: a waffle cone with a rolled rim on its active node (its one child, so the stack's first ball sits at
// the rim), a Cone and a PhysicsStepTracker on its root. The toppings rig joins it later.
std::shared_ptr<const Engine::Template> MakeConeTemplate();

// The project's own data folder.
std::string DefaultAssetsFolder();

} // namespace Content
