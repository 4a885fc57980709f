// Keeps a UI element over a world object: each frame the element's local position becomes the canvas position of
// the object as the main camera sees it, plus an offset in canvas units. The element is meant to sit directly under
// a canvas-centred parent, since the canvas position is applied as its local position.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine
namespace Engine::UI
{
class Canvas;
}

namespace VLUserInterface
{

class UIFollowWorldSpaceObject : public VLCore::BaseBehaviour
{
public:
    // Editor data.
    struct Settings
    {
        // The world object to stay over (its transform).
        Engine::SceneObject* followTarget = nullptr;
        // None: the screen manager's root canvas, taken before the first frame.
        Engine::UI::Canvas* canvas = nullptr;
        bool follow = true;
        Engine::Vector2 offset{0.0f};
    };

    UIFollowWorldSpaceObject() = default;
    explicit UIFollowWorldSpaceObject(const Settings& settings);

    void SetCanvas(Engine::UI::Canvas* canvas);
    void SetTarget(Engine::Transform* target);
    void SetFollow(bool follow) { m_follow = follow; }
    void SetOffset(Engine::Vector2 offset) { m_offset = offset; }

    // Places the element over the target now (nothing while the target, the canvas or a main camera is none).
    void SetPosition();

    void OnStart() override;
    void OnFrame() override;

private:
    Engine::Ref<Engine::SceneObject> m_followTarget;
    Engine::Ref<Engine::UI::Canvas> m_canvas;
    bool m_follow = true;
    Engine::Vector2 m_offset{0.0f};
};

} // namespace VLUserInterface
