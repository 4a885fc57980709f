// What the render system asks of a backend: begin a frame at the screen's size, draw views (a target, a viewport,
// a camera's matrices and the frame's lights), draw meshes and the canvas, read pixels back. The render system
// decides what is drawn and in which order; a backend only carries it out. Backends: GlRenderer (OpenGL 3.3 core,
// within what OpenGL ES 3.0 offers) and NullRenderer (draws nothing).
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Rect.h"

#include <string_view>

namespace Engine
{

class CanvasDrawList;
class Material;
class RenderTarget;
class Texture;

inline constexpr int MAX_LIGHTS = 4;

// Lights of the frame, ready for shaders: linear colours with the intensity applied, directions towards the light.
struct FrameLighting
{
    int lightCount = 0;
    Vector3 directions[MAX_LIGHTS] = {};
    Vector3 colours[MAX_LIGHTS] = {};
    Vector3 ambientSky{0.0f};
    Vector3 ambientGround{0.0f};
};

struct ViewConstants
{
    Matrix4 worldToView{1.0f};
    Matrix4 viewToClip{1.0f};
    Matrix4 worldToClip{1.0f};
    Vector3 cameraPosition{0.0f};
    float time = 0.0f;
    FrameLighting lighting;
};

// One mesh (or one sub-mesh of it) with one material at one place. Pointers are borrowed for the draw.
struct DrawItem
{
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4 objectToWorld{1.0f};
    AxisBox worldBounds;
    bool hasBounds = false; // false: never culled
    int sortOrder = 0;      // from the drawable: lower first within a pass
};

class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    virtual std::string_view Name() const = 0;
    // False for the null backend: nothing is drawn and read-backs give cleared pictures.
    virtual bool DrawsPictures() const = 0;

    // A new frame on a screen of this size (pixels); the whole screen starts black.
    virtual void BeginFrame(Vector2Int screenSize) = 0;
    // Following clears and draws go to `target` (none: the screen) inside `viewport` (pixels of that target).
    virtual void BeginView(const RenderTarget* target, const RectInt& viewport, const ViewConstants& view) = 0;
    // Clears the current viewport.
    virtual void Clear(bool colour, bool depth, const Colour& clearColour) = 0;
    virtual void Draw(const DrawItem& item) = 0;
    // The canvas pass on the screen, over everything drawn before.
    virtual void DrawCanvas(const CanvasDrawList& list) = 0;
    virtual void EndFrame() = 0;

    // Copies the pixels of `source` in `target` (none: the screen as last drawn) into `into`, with the source's
    // bottom-left corner at `at`; the part that falls outside either picture is left out. The texture's CPU
    // pixels change; it is not applied.
    virtual void ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at) = 0;
};

} // namespace Engine
