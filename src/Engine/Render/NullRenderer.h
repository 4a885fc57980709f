// The backend of headless runs without pictures: nothing is drawn and nothing is uploaded (textures keep only their
// CPU pixels). Reading pixels back gives what a real backend would give for a picture in which nothing but the
// clears happened: the last clear colour of that target, or opaque black.
#pragma once

#include "Engine/Render/RenderBackend.h"

namespace Engine
{

class NullRenderer final : public RenderBackend
{
public:
    std::string_view Name() const override { return "null"; }
    bool DrawsPictures() const override { return false; }
    void BeginFrame(Vector2Int screenSize) override;
    void BeginView(const RenderTarget* target, const RectInt& viewport, const ViewConstants& view) override;
    void Clear(bool colour, bool depth, const Colour& clearColour) override;
    void Draw(const DrawItem& /*item*/) override {}
    void DrawCanvas(const CanvasDrawList& /*list*/) override {}
    void EndFrame() override {}
    void ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at) override;

    // The one the render system uses when no other is set.
    static NullRenderer& Shared();

private:
    const RenderTarget* m_target = nullptr;
    Vector2Int m_screenSize{0};
    Colour m_screenColour{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace Engine
