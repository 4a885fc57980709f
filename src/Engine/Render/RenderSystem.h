// The scene's renderer, the part of the frame loop that draws (frame step 9). It knows the scene's cameras, lights
// and drawables, decides what each camera draws and in which order, and hands that to a backend:
//   for each enabled camera, lowest depth first: clear as the camera says, then the opaque pass (nearest first),
//   then the transparent pass (farthest first), each sorted first by material priority and drawable sort order;
//   after all cameras, the canvas pass (CanvasDrawList.h) on the screen.
// Without a backend of its own (headless) it uses the null renderer: the same decisions, nothing drawn.
#pragma once

#include "Engine/Render/CanvasDrawList.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Scene/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Camera;
class Drawable;
class Light;
class RenderTarget;
class Texture;

// Light from everywhere, brighter from the sky than from the ground, in display colours.
struct AmbientLight
{
    Colour sky{0.78f, 0.85f, 0.95f, 1.0f};
    Colour ground{0.62f, 0.56f, 0.52f, 1.0f};
    float intensity = 0.75f;
};

struct RenderStatistics
{
    int cameras = 0;
    int draws = 0;
    int triangles = 0;
    int culled = 0;
    int canvasBatches = 0;
};

class RenderSystem final : public SceneSystem
{
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Borrowed; whoever sets a backend sets none (the null renderer) again before it goes.
    void SetBackend(RenderBackend* backend);
    RenderBackend& Backend() const { return *m_backend; }

    // The screen in pixels (the window's drawable, or the headless picture), which cameras without a target and
    // the canvas draw into.
    Vector2Int ScreenSize() const { return m_screenSize; }
    void SetScreenSize(Vector2Int size);

    const AmbientLight& Ambient() const { return m_ambient; }
    void SetAmbient(const AmbientLight& ambient) { m_ambient = ambient; }

    // Frame step 9: every camera, then the canvas.
    void Render() override;
    // Headless runs that write pictures draw only the frames they write: with this off, frame step 9 draws only
    // when DrawNextFrame was called or a screenshot was requested for the frame. Drawing changes nothing in the
    // game, so skipping it keeps runs identical. Camera::Render always draws.
    void SetDrawsEveryFrame(bool everyFrame) { m_drawsEveryFrame = everyFrame; }
    bool DrawsEveryFrame() const { return m_drawsEveryFrame; }
    void DrawNextFrame() { m_drawNextFrame = true; }
    // Whether the last frame step 9 drew (false when it was skipped).
    bool DrewLastFrame() const { return m_drewLastFrame; }
    // One camera now, outside the frame's drawing (a picture into a render target).
    void RenderCamera(Camera& camera);

    // Copies pixels of a render target (none: the screen as last drawn) into a texture's CPU pixels; see
    // RenderBackend::ReadPixels. The texture is not applied.
    void ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at = {0, 0});
    // The screen as last drawn, as a new texture of the screen's size.
    std::shared_ptr<Texture> ReadScreen();

    // Sources of the canvas pass, called in the order added. Borrowed: a source removes itself before it goes.
    void AddCanvasSource(CanvasSource& source);
    void RemoveCanvasSource(CanvasSource& source);

    // Asks for a picture of this frame (written when the run writes pictures: --screenshots). `label` becomes part
    // of the file name. The game, a bot or a sample calls this at moments worth seeing.
    void RequestScreenshot(std::string label);
    std::vector<std::string> TakeScreenshotRequests();

    Camera* MainCamera() const;
    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    const RenderStatistics& LastFrame() const { return m_lastFrame; }
    // Frames whose step 9 drew (skipped ones do not count).
    std::int64_t FramesRendered() const { return m_framesRendered; }

private:
    friend class Drawable;
    friend class Camera;
    friend class Light;

    void Add(Drawable& drawable);
    void Remove(Drawable& drawable);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Light& light);
    void Remove(Light& light);

    FrameLighting GatherLighting() const;
    void DrawView(Camera& camera, const FrameLighting& lighting, RenderStatistics& statistics);

    Scene& m_scene;
    RenderBackend* m_backend;
    Vector2Int m_screenSize{540, 960};
    AmbientLight m_ambient;
    std::vector<Drawable*> m_drawables;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<CanvasSource*> m_canvasSources;
    CanvasDrawList m_canvas;
    std::vector<DrawItem> m_items;
    std::vector<std::string> m_screenshotRequests;
    RenderStatistics m_lastFrame;
    std::int64_t m_framesRendered = 0;
    bool m_drawsEveryFrame = true;
    bool m_drawNextFrame = false;
    bool m_drewLastFrame = false;
};

} // namespace Engine
