// Index:
//   [SECTION] Raycasts        hits in drawing order, masks, receivers on an object
//   [SECTION] Canvases and layout
//   [SECTION] Delivery        pointer down, up and click, the selected object
//   [SECTION] Drawing         the renderer's canvas pass

#include "Engine/UI/EventSystem.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasPainter.h"
#include "Engine/UI/GlyphAtlas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Group.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/Rectangle.h"
#include "Engine/UI/VerticalLayoutGroup.h"

#include <algorithm>

namespace Engine::UI
{
namespace
{

// [SECTION] Raycasts

struct ClipTest
{
    const Mask* mask = nullptr;
    ElementFrame frame;
};

bool InsideClips(const std::vector<ClipTest>& clips, Vector2 canvasPoint)
{
    for (const ClipTest& clip : clips)
    {
        Vector2 local;
        if (!clip.frame.FromCanvas(canvasPoint, local) || !clip.mask->Contains(local, clip.frame.rect))
        {
            return false;
        }
    }
    return true;
}

// Raycast targets under a canvas point, in drawing order (the last one is on top).
void CollectHits(SceneObject& object, const ElementFrame& frame, Canvas& canvas, Vector2 canvasPoint,
                 std::vector<ClipTest>& clips, std::vector<RaycastHit>& hits)
{
    if (!object.IsActiveInHierarchy() || object.IsBeingDestroyed())
    {
        return;
    }
    if (const Canvas* nested = object.GetComponent<Canvas>(); nested != nullptr && !nested->IsEnabled())
    {
        return;
    }
    if (const Group* group = object.GetComponent<Group>();
        group != nullptr && group->IsEnabled() && !group->TakesPointers())
    {
        return; // nothing below a group that does not take pointers is a target
    }
    Vector2 local;
    if (frame.FromCanvas(canvasPoint, local) && InsideClips(clips, canvasPoint))
    {
        for (Graphic* graphic : object.GetComponents<Graphic>())
        {
            if (graphic->IsActiveAndEnabled() && graphic->IsRaycastTarget() && graphic->HitTest(local, frame.rect))
            {
                hits.push_back({graphic, &object, &canvas});
                break;
            }
        }
    }
    const Mask* mask = object.GetComponent<Mask>();
    const bool clipping = mask != nullptr && mask->IsEnabled();
    if (clipping)
    {
        clips.push_back({mask, frame});
    }
    for (const Transform* child : object.GetTransform().Children())
    {
        SceneObject& childObject = child->GetSceneObject();
        CollectHits(childObject, Rectangle::ChildFrame(frame, childObject), canvas, canvasPoint, clips, hits);
    }
    if (clipping)
    {
        clips.pop_back();
    }
}

std::vector<Component*> ReceiversOn(const SceneObject& object)
{
    std::vector<Component*> receivers;
    for (const auto& component : object.Components())
    {
        if (component->IsActiveAndEnabled() && dynamic_cast<PointerReceiver*>(component.get()) != nullptr)
        {
            receivers.push_back(component.get());
        }
    }
    return receivers;
}

template <typename Call>
void Deliver(const SceneObject& object, Call call)
{
    // Taken as references first: a receiver may destroy or hide another one while it handles the press.
    std::vector<Ref<Component>> receivers;
    for (Component* component : ReceiversOn(object))
    {
        receivers.emplace_back(component);
    }
    for (const Ref<Component>& ref : receivers)
    {
        if (Component* component = ref.Get(); component != nullptr && component->IsActiveAndEnabled())
        {
            call(*dynamic_cast<PointerReceiver*>(component));
        }
    }
}

} // namespace

// [SECTION] Canvases and layout

EventSystem::EventSystem(Scene& scene) : m_scene(scene)
{
    // Asked for here, the render system is made (if it is not yet) before this one and so goes after it.
    m_scene.System<RenderSystem>().AddCanvasSource(*this);
}

EventSystem::~EventSystem()
{
    if (RenderSystem* renderer = m_scene.FindSystem<RenderSystem>(); renderer != nullptr)
    {
        renderer->RemoveCanvasSource(*this);
    }
}

void EventSystem::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
    {
        m_presses.clear();
    }
}

std::vector<Canvas*> EventSystem::Canvases() const
{
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : m_scene.FindComponents<Canvas>())
    {
        if (canvas->IsRoot())
        {
            canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return canvases;
}

void EventSystem::UpdateLayout()
{
    for (Canvas* canvas : Canvases())
    {
        // Parents come before their children, so that a nested group lays out inside the size it was given.
        for (VerticalLayoutGroup* group : canvas->GetSceneObject().GetComponentsInChildren<VerticalLayoutGroup>())
        {
            if (group->IsActiveAndEnabled())
            {
                group->ApplyLayout();
            }
        }
    }
}

std::vector<RaycastHit> EventSystem::RaycastAll(Vector2 pixel) const
{
    std::vector<RaycastHit> hits;
    std::vector<ClipTest> clips;
    for (Canvas* canvas : Canvases())
    {
        SceneObject& root = canvas->GetSceneObject();
        CollectHits(root, Rectangle::FrameOf(root), *canvas, canvas->ScreenToCanvasPosition(pixel), clips, hits);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

SceneObject* EventSystem::ObjectAt(Vector2 pixel) const
{
    const std::vector<RaycastHit> hits = RaycastAll(pixel);
    return hits.empty() ? nullptr : hits.front().object;
}

bool EventSystem::IsPointerOverElement(int pointerId) const
{
    for (const PointerState& state : m_scene.GetPointers().Touches())
    {
        if (state.pointerId == pointerId)
        {
            return ObjectAt(state.position) != nullptr;
        }
    }
    return false;
}

SceneObject* EventSystem::ReceiverObjectFor(SceneObject* hit)
{
    for (Transform* t = hit != nullptr ? &hit->GetTransform() : nullptr; t != nullptr; t = t->Parent())
    {
        if (!ReceiversOn(t->GetSceneObject()).empty())
        {
            return &t->GetSceneObject();
        }
    }
    return nullptr;
}

// [SECTION] Delivery

bool EventSystem::CanReceive(const SceneObject& object)
{
    if (!object.IsAlive() || !object.IsActiveInHierarchy() || object.IsBeingDestroyed())
    {
        return false;
    }
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (const Canvas* canvas = t->GetSceneObject().GetComponent<Canvas>();
            canvas != nullptr && !canvas->IsEnabled())
        {
            return false;
        }
    }
    return Group::TakesPointersAt(object);
}

void EventSystem::DeliverInput()
{
    UpdateLayout();
    if (!m_enabled)
    {
        return;
    }
    // Pointers in the order they first appeared, each down before its up: a tap within one frame is a whole click.
    for (const PointerState& state : m_scene.GetPointers().Touches())
    {
        if (state.down)
        {
            DeliverDown(state.pointerId, state.position);
        }
        if (state.up)
        {
            DeliverUp(state.pointerId, state.position);
        }
    }
}

void EventSystem::DeliverDown(int pointerId, Vector2 position)
{
    std::erase_if(m_presses, [&](const Press& press) { return press.pointerId == pointerId; });
    const std::vector<RaycastHit> hits = RaycastAll(position);
    SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
    SceneObject* receiver = ReceiverObjectFor(hit);

    bool takesSelection = false;
    if (receiver != nullptr)
    {
        for (Component* component : ReceiversOn(*receiver))
        {
            takesSelection = takesSelection || dynamic_cast<PointerReceiver*>(component)->TakesSelection();
        }
    }
    m_selected = takesSelection ? receiver : nullptr;
    m_presses.push_back({pointerId, position, receiver});
    if (receiver == nullptr)
    {
        return;
    }
    const PointerEventData data{pointerId, position, position, receiver, hit};
    Deliver(*receiver, [&](PointerReceiver& target) { target.OnPointerDown(data); });
}

void EventSystem::DeliverUp(int pointerId, Vector2 position)
{
    const auto found = std::find_if(m_presses.begin(), m_presses.end(),
                                    [&](const Press& press) { return press.pointerId == pointerId; });
    if (found == m_presses.end())
    {
        return;
    }
    const Press press = *found;
    m_presses.erase(found);
    SceneObject* receiver = press.receiver.Get();
    if (receiver == nullptr || !CanReceive(*receiver))
    {
        return; // the pressed element went away or was hidden: its release is lost, as on a phone
    }
    const std::vector<RaycastHit> hits = RaycastAll(position);
    SceneObject* hit = hits.empty() ? nullptr : hits.front().object;
    const PointerEventData data{pointerId, position, press.pressPosition, receiver, hit};
    Deliver(*receiver, [&](PointerReceiver& target) { target.OnPointerUp(data); });
    if (ReceiverObjectFor(hit) == receiver && press.receiver.Get() != nullptr && CanReceive(*receiver))
    {
        Deliver(*receiver, [&](PointerReceiver& target) { target.OnPointerClick(data); });
    }
}

// [SECTION] Drawing

void EventSystem::AddToCanvas(CanvasDrawList& list)
{
    // Animation (step 7) and OnAfterFrame (step 8) may have moved things since the input step.
    UpdateLayout();
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    atlas.BeginFrame();
    for (Canvas* canvas : Canvases())
    {
        CanvasPainter::Paint(*canvas, list);
    }
    atlas.ApplyChanges();
}

} // namespace Engine::UI
