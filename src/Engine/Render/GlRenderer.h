// The OpenGL backend: OpenGL 3.3 core through libepoxy, using only what OpenGL ES 3.0 / WebGL 2 also offer (vertex
// array objects, frame-buffer objects, multisampled render buffers with blit resolves, GLSL 330 / 300 es).
// A frame is drawn into an off-screen frame buffer of the screen's size (multisampled when asked), which Present
// copies to the window; the same code therefore serves a window and a headless picture, and screenshots read the
// frame exactly as it was drawn. Needs a current GL context for its whole life (the platform's window makes one).
#pragma once

#include "Engine/Render/RenderBackend.h"

#include <memory>
#include <string>

namespace Engine
{

class Shader;

struct GlRendererSettings
{
    int samples = 4;       // multisampling of the frame; 1 for none
    bool openGlEs = false; // shaders get "#version 300 es" instead of "#version 330 core"
};

class GlRenderer final : public RenderBackend
{
public:
    explicit GlRenderer(const GlRendererSettings& settings = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    std::string_view Name() const override { return "opengl"; }
    bool DrawsPictures() const override { return true; }
    void BeginFrame(Vector2Int screenSize) override;
    void BeginView(const RenderTarget* target, const RectInt& viewport, const ViewConstants& view) override;
    void Clear(bool colour, bool depth, const Colour& clearColour) override;
    void Draw(const DrawItem& item) override;
    void DrawCanvas(const CanvasDrawList& list) override;
    void EndFrame() override;
    void ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at) override;

    // Copies the last frame into the context's default frame buffer (the window), scaled to `drawableSize`.
    void Present(Vector2Int drawableSize);
    // Compiles and links a shader now. False, with the compiler's message in the log, when it does not build.
    bool Prepare(const Shader& shader);
    // "OpenGL <version>, <renderer>" of the context.
    const std::string& Driver() const { return m_driver; }
    int Samples() const;

    // The backend's GL objects and caches, defined next to the code that uses them.
    struct State;

private:
    std::unique_ptr<State> m_state;
    std::string m_driver;
};

} // namespace Engine
