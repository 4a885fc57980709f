// The scene's UI input and drawing hub, one per scene (a scene system, made by the first canvas): it reads the
// pointers each frame, finds the topmost element under each press, delivers pointer down, up and click to that
// element's receivers, keeps the selected object, and lays out every canvas and paints it into the renderer's
// canvas pass (it is a canvas source of the scene's RenderSystem, after the 3D cameras).
//
// When: delivery runs at frame step 5, in the systems' input step just before the first OnFrame (see Scene.h).
// So every OnFrame, routine and OnAfterFrame of a frame sees that frame's button presses and selected object,
// and a button handler runs before the components that read the pointers directly (the scoop) in the same frame.
//
// Who receives: the topmost raycast target under the pointer (later siblings and children above earlier ones,
// canvases of higher sort order first) takes the press, whether or not it has a receiver: nothing behind it hears
// it. The press goes to the receivers on that element or, failing that, on the nearest element above it.
// Inactive objects, disabled graphics, disabled canvases, groups that do not take pointers and points outside an
// enclosing mask receive nothing. Up goes to the element that got the down (if it is still active), click only
// when up happens over that same element.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Scene/Object.h"
#include "Engine/Scene/Scene.h"
#include "Engine/UI/PointerReceiver.h"

#include <functional>
#include <vector>

namespace Engine::UI
{

class Canvas;
class Graphic;

struct RaycastHit
{
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem : public SceneSystem, public CanvasSource
{
public:
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;

    // The scene's event system, or nullptr before its first canvas.
    static EventSystem* Of(Scene& scene) { return scene.FindSystem<EventSystem>(); }

    void DeliverInput() override;

    // Off: presses reach no element (the state of presses in progress is dropped).
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // The object that took the last press; none after a press on nothing or on an element that declined.
    SceneObject* SelectedObject() const { return m_selected.Get(); }
    void SetSelectedObject(SceneObject* object) { m_selected = object; }

    // Every raycast target under a screen point, topmost first.
    std::vector<RaycastHit> RaycastAll(Vector2 pixel) const;
    // The topmost raycast target's object under a screen point, or nullptr.
    SceneObject* ObjectAt(Vector2 pixel) const;
    // Whether a pointer that is held or went down or up this frame is over a raycast target.
    bool IsPointerOverElement(int pointerId) const;
    // The object holding the receivers that a press on `hit` goes to, or nullptr.
    static SceneObject* ReceiverObjectFor(SceneObject* hit);

    // Root canvases that are active and enabled, in drawing order (sort order, then creation order).
    std::vector<Canvas*> Canvases() const;
    // Applies the layout groups of every canvas (done before delivery and before drawing; call it after moving
    // things to read laid-out rectangles at once).
    void UpdateLayout();

    // Lays out and paints every canvas, lowest sort order first, into the renderer's canvas pass (called by the
    // RenderSystem at frame step 9; tests call it with a list of their own).
    void AddToCanvas(CanvasDrawList& list) override;

private:
    struct Press
    {
        int pointerId = 0;
        Vector2 pressPosition{0.0f};
        Ref<SceneObject> receiver;
    };

    void DeliverDown(int pointerId, Vector2 position);
    void DeliverUp(int pointerId, Vector2 position);
    static bool CanReceive(const SceneObject& object);

    Scene& m_scene;
    bool m_enabled = true;
    Ref<SceneObject> m_selected;
    std::vector<Press> m_presses;
};

} // namespace Engine::UI
