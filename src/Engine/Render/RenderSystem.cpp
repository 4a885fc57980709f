/*
 * Turns the registered cameras, lights, drawables and canvas sources into an ordered series of
 * backend calls. Render decides whether this frame is drawn at all, gathers the lights once, draws
 * a view per active camera and finishes with the canvas. DrawView collects draw items, drops those
 * outside the view, sorts the rest and submits them. Registration stores plain addresses, so an
 * object must be removed before it is destroyed.
 */
#include "Engine/Render/RenderSystem.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Drawable.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/NullRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

// Raises each channel to 2.2, so 0.5 becomes about 0.22. Negative channels are raised to 0 first,
// since pow of a negative base with a fractional exponent is NaN.
Vector3 ToLinear(const Colour& colour)
{
    return {std::pow(std::max(colour.r, 0.0f), 2.2f), std::pow(std::max(colour.g, 0.0f), 2.2f),
            std::pow(std::max(colour.b, 0.0f), 2.2f)};
}

// The six planes of a clip matrix's view volume, each (normal, distance) with the inside positive.
struct Frustum
{
    Vector4 planes[6];

    explicit Frustum(const Matrix4& worldToClip)
    {
        // A point is inside when -w <= x, y, z <= w in clip space. Each bound is a sum or
        // difference of two matrix rows: w + x >= 0 gives row 3 plus row 0. The planes are not
        // normalised, which is enough for a test of sign.
        const glm::mat4 t = glm::transpose(worldToClip); // rows of the matrix as columns
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
    }

    // Errs towards drawing: a box outside the volume but not wholly behind any single plane still
    // counts as overlapping.
    bool Overlaps(const AxisBox& box) const
    {
        for (const Vector4& plane : planes)
        {
            // The corner farthest along the plane's normal: if even it is outside, the whole box is.
            const Vector3 corner{plane.x >= 0.0f ? box.max.x : box.min.x, plane.y >= 0.0f ? box.max.y : box.min.y,
                                 plane.z >= 0.0f ? box.max.z : box.min.z};
            if (plane.x * corner.x + plane.y * corner.y + plane.z * corner.z + plane.w < 0.0f)
            {
                return false;
            }
        }
        return true;
    }
};

// Points into m_items, so that list must not change while these entries are in use.
struct SortedDraw
{
    const DrawItem* item;
    float depth;
};

template <typename T>
void AddOnce(std::vector<T*>& list, T& entry)
{
    if (std::find(list.begin(), list.end(), &entry) == list.end())
    {
        list.push_back(&entry);
    }
}

} // namespace

RenderSystem::RenderSystem(Scene& scene) : m_scene(scene), m_backend(&NullRenderer::Shared()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(RenderBackend* backend)
{
    // Falling back to the null backend lets the other methods call through m_backend without a
    // check.
    m_backend = backend != nullptr ? backend : &NullRenderer::Shared();
}

void RenderSystem::SetScreenSize(Vector2Int size)
{
    // At least 1 x 1, so a screen of zero size still gives valid dimensions.
    m_screenSize = {std::max(1, size.x), std::max(1, size.y)};
}

void RenderSystem::Add(Drawable& drawable)
{
    AddOnce(m_drawables, drawable);
}

void RenderSystem::Remove(Drawable& drawable)
{
    std::erase(m_drawables, &drawable);
}

void RenderSystem::Add(Camera& camera)
{
    AddOnce(m_cameras, camera);
}

void RenderSystem::Remove(Camera& camera)
{
    std::erase(m_cameras, &camera);
}

void RenderSystem::Add(Light& light)
{
    AddOnce(m_lights, light);
}

void RenderSystem::Remove(Light& light)
{
    std::erase(m_lights, &light);
}

void RenderSystem::AddCanvasSource(CanvasSource& source)
{
    AddOnce(m_canvasSources, source);
}

void RenderSystem::RemoveCanvasSource(CanvasSource& source)
{
    std::erase(m_canvasSources, &source);
}

void RenderSystem::RequestScreenshot(std::string label)
{
    m_screenshotRequests.push_back(std::move(label));
}

std::vector<std::string> RenderSystem::TakeScreenshotRequests()
{
    // Swapping empties the queue. Until that happens, a waiting request makes Render draw every
    // frame.
    std::vector<std::string> requests;
    requests.swap(m_screenshotRequests);
    return requests;
}

Camera* RenderSystem::MainCamera() const
{
    Camera* main = nullptr;
    for (Camera* camera : m_cameras)
    {
        // Cameras with a render target do not qualify. The strict comparison lets the camera
        // registered first win a tie in depth.
        if (camera->IsActiveAndEnabled() && !camera->Target() && (main == nullptr || camera->Depth() < main->Depth()))
        {
            main = camera;
        }
    }
    return main;
}

FrameLighting RenderSystem::GatherLighting() const
{
    FrameLighting lighting;
    std::vector<const Light*> lights;
    for (const Light* light : m_lights)
    {
        if (light->IsActiveAndEnabled() && light->Intensity() > 0.0f)
        {
            lights.push_back(light);
        }
    }
    // The strongest first: the built-in shaders treat the first as the key light.
    const auto strength = [](const Light* light)
    {
        const Colour& c = light->GetColour();
        // A light of intensity 2 whose brightest channel is 0.5 scores 1.0 and goes before a white
        // light of 0.8. Equal scores keep registration order.
        return light->Intensity() * std::max({c.r, c.g, c.b});
    };
    std::stable_sort(lights.begin(), lights.end(),
                     [&](const Light* a, const Light* b) { return strength(a) > strength(b); });
    for (const Light* light : lights)
    {
        // Lights past the limit are dropped; after the sort these are the weakest.
        if (lighting.lightCount == MAX_LIGHTS)
        {
            break;
        }
        // Negated because shaders expect the direction towards the light, not the way it shines.
        lighting.directions[lighting.lightCount] = -glm::normalize(light->Direction());
        lighting.colours[lighting.lightCount] = ToLinear(light->GetColour()) * light->Intensity();
        ++lighting.lightCount;
    }
    lighting.ambientSky = ToLinear(m_ambient.sky) * m_ambient.intensity;
    lighting.ambientGround = ToLinear(m_ambient.ground) * m_ambient.intensity;
    return lighting;
}

void RenderSystem::Render()
{
    // Read before the flag is cleared, so a request for one frame is used up by this call.
    // Screenshot requests stay queued for their taker.
    const bool asked = m_drawNextFrame || !m_screenshotRequests.empty();
    m_drawNextFrame = false;
    m_drewLastFrame = m_drawsEveryFrame || asked;
    if (!m_drewLastFrame)
    {
        // A skipped frame makes no backend calls and leaves the last statistics and the frame
        // count as they were.
        return;
    }
    RenderStatistics statistics;
    m_backend->BeginFrame(m_screenSize);
    const FrameLighting lighting = GatherLighting();

    std::vector<Camera*> cameras;
    for (Camera* camera : m_cameras)
    {
        if (camera->IsActiveAndEnabled())
        {
            cameras.push_back(camera);
        }
    }
    // Lower depths draw first, so a camera of depth 1 draws over one of depth 0 on the same
    // target.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    for (Camera* camera : cameras)
    {
        DrawView(*camera, lighting, statistics);
    }

    // Sources may add or remove sources while they draw; the list of this frame is the one taken here.
    const std::vector<CanvasSource*> sources = m_canvasSources;
    // The canvas is refilled from nothing each drawn frame, after the views, so that it lies on
    // top of them.
    m_canvas.Clear(m_screenSize);
    for (CanvasSource* source : sources)
    {
        source->AddToCanvas(m_canvas);
    }
    statistics.canvasBatches = static_cast<int>(m_canvas.Batches().size());
    if (!m_canvas.IsEmpty())
    {
        m_backend->DrawCanvas(m_canvas);
    }
    m_backend->EndFrame();
    m_lastFrame = statistics;
    ++m_framesRendered;
}

// Draws one view at once, outside the begin and end of a frame. The camera's enabled state is not
// consulted, and the counts are discarded, leaving the last frame's statistics alone.
void RenderSystem::RenderCamera(Camera& camera)
{
    RenderStatistics statistics;
    DrawView(camera, GatherLighting(), statistics);
}

void RenderSystem::DrawView(Camera& camera, const FrameLighting& lighting, RenderStatistics& statistics)
{
    const RectInt rect = camera.PixelRect();
    if (rect.IsEmpty())
    {
        return;
    }
    ViewConstants view;
    view.worldToView = camera.WorldToView();
    view.viewToClip = camera.Projection();
    // Matrices apply from right to left: world to view first, then view to clip.
    view.worldToClip = view.viewToClip * view.worldToView;
    view.cameraPosition = camera.GetTransform().Position();
    view.time = m_scene.GetClock().Time();
    view.lighting = lighting;
    ++statistics.cameras;

    m_backend->BeginView(camera.Target().get(), rect, view);
    switch (camera.ClearFlags())
    {
    case CameraClear::ColourAndDepth:
        m_backend->Clear(true, true, camera.ClearColour());
        break;
    // The colours already there stay, so this view is layered over an earlier one.
    case CameraClear::DepthOnly:
        m_backend->Clear(false, true, camera.ClearColour());
        break;
    case CameraClear::Nothing:
        break;
    }

    // Must be emptied for each view, as visible layers and collected items depend on the camera.
    m_items.clear();
    const std::vector<Drawable*> drawables = m_drawables; // a drawable may enable another while collecting
    for (Drawable* drawable : drawables)
    {
        if (drawable->IsActiveAndEnabled() && camera.DrawsLayer(drawable->GetSceneObject().Layer()))
        {
            drawable->CollectDraws(camera, m_items);
        }
    }

    const Frustum frustum(view.worldToClip);
    std::vector<SortedDraw> opaque;
    std::vector<SortedDraw> transparent;
    for (const DrawItem& item : m_items)
    {
        if (item.mesh == nullptr || item.material == nullptr)
        {
            continue;
        }
        if (item.hasBounds && !frustum.Overlaps(item.worldBounds))
        {
            ++statistics.culled;
            continue;
        }
        // Without bounds, the object's origin (the translation column of its matrix) stands for
        // its centre.
        const Vector3 centre = item.hasBounds ? item.worldBounds.Centre() : Vector3(item.objectToWorld[3]);
        const float depth = Maths::TransformPoint(view.worldToView, centre).z;
        (item.material->Pass() == RenderPass::Opaque ? opaque : transparent).push_back({&item, depth});
    }
    const auto byPlace = [](const SortedDraw& a, const SortedDraw& b, bool nearestFirst)
    {
        if (a.item->material->Priority() != b.item->material->Priority())
        {
            return a.item->material->Priority() < b.item->material->Priority();
        }
        if (a.item->sortOrder != b.item->sortOrder)
        {
            return a.item->sortOrder < b.item->sortOrder;
        }
        // Depth decides only when priority and sort order are equal. For depths 2 and 5, opaque
        // draws take 2 first so that near surfaces hide far ones early; transparent draws take 5
        // first so that near ones blend over it.
        return nearestFirst ? a.depth < b.depth : a.depth > b.depth;
    };
    // Stable, so draws equal in all three keys keep the order they were collected in and do not
    // swap between frames.
    std::stable_sort(opaque.begin(), opaque.end(),
                     [&](const SortedDraw& a, const SortedDraw& b) { return byPlace(a, b, true); });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [&](const SortedDraw& a, const SortedDraw& b) { return byPlace(a, b, false); });
    // Transparent draws come second because they blend with the opaque picture behind them.
    for (const auto* pass : {&opaque, &transparent})
    {
        for (const SortedDraw& draw : *pass)
        {
            m_backend->Draw(*draw.item);
            ++statistics.draws;
            // Triangles() lists three indices per triangle, so 36 indices count as 12.
            statistics.triangles += static_cast<int>(draw.item->mesh->Triangles(draw.item->subMesh).size() / 3);
        }
    }
}

void RenderSystem::ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at)
{
    m_backend->ReadPixels(target, source, into, at);
}

std::shared_ptr<Texture> RenderSystem::ReadScreen()
{
    // Same size as the screen, so the copy starts at (0, 0) and nothing is clipped away.
    auto texture = std::make_shared<Texture>(
        TextureSettings{.name = "Screen", .width = m_screenSize.x, .height = m_screenSize.y, .fill = {0, 0, 0, 255}});
    m_backend->ReadPixels(nullptr, {0, 0, m_screenSize.x, m_screenSize.y}, *texture, {0, 0});
    return texture;
}

} // namespace Engine
