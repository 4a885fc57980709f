// Turns a canvas into batches of the renderer's canvas pass (Engine/Render/CanvasDrawList.h): triangles in screen
// pixels in drawing order (hierarchy order: later siblings and children on top). Consecutive elements that share a
// texture and a clip share a batch, so a panel of rounded images and texts costs a few draw calls.
//
// Masks: a rectangular mask clips with the scissor; rounded and sprite-alpha masks with the pass's mask triangles
// (a sprite's alpha becomes triangles, one strip per run of texels with alpha of one half or more). The renderer's
// masks do not nest, so below two shaped masks the innermost shape applies, inside the outer masks' scissor.
#pragma once

namespace Engine
{
class CanvasDrawList;
}

namespace Engine::UI
{

class Canvas;

class CanvasPainter
{
public:
    // Appends the canvas's batches to `list` (nothing for a disabled or inactive canvas).
    static void Paint(const Canvas& canvas, CanvasDrawList& list);
};

} // namespace Engine::UI
