/*
 * Remembers one clear colour per picture instead of any pixels. BeginFrame resets the screen,
 * BeginView chooses which picture the next Clear recolours, and ReadPixels fills the destination
 * area with the colour of the picture it is given. The screen's colour lives in this object, while
 * a target's colour lives on the target and so outlasts BeginFrame.
 */
#include "Engine/Render/NullRenderer.h"

#include "Engine/Render/RenderTarget.h"
#include "Engine/Render/Texture.h"

namespace Engine
{

namespace
{

// Kept in the target's own slot, so it goes with the target.
class ClearColourData final : public GpuData
{
public:
    Colour colour{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace

NullRenderer& NullRenderer::Shared()
{
    static NullRenderer renderer;
    return renderer;
}

void NullRenderer::BeginFrame(Vector2Int screenSize)
{
    m_screenSize = screenSize;
    m_screenColour = {0.0f, 0.0f, 0.0f, 1.0f};
    m_target = nullptr;
}

void NullRenderer::BeginView(const RenderTarget* target, const RectInt& /*viewport*/, const ViewConstants& /*view*/)
{
    m_target = target;
}

void NullRenderer::Clear(bool colour, bool /*depth*/, const Colour& clearColour)
{
    if (!colour)
    {
        return;
    }
    if (m_target == nullptr)
    {
        m_screenColour = clearColour;
        return;
    }
    // The cast gives null both for an empty slot and for data of another type; either way a new
    // record takes the slot.
    auto* data = dynamic_cast<ClearColourData*>(m_target->Gpu().Get());
    if (data == nullptr)
    {
        auto made = std::make_unique<ClearColourData>();
        data = made.get();
        m_target->Gpu().Set(std::move(made));
    }
    data->colour = clearColour;
}

void NullRenderer::ReadPixels(const RenderTarget* target, const RectInt& source, Texture& into, Vector2Int at)
{
    Colour colour = m_screenColour;
    Vector2Int size = m_screenSize;
    if (target != nullptr)
    {
        size = target->Size();
        const auto* data = dynamic_cast<const ClearColourData*>(target->Gpu().Get());
        colour = data != nullptr ? data->colour : Colour(0.0f, 0.0f, 0.0f, 1.0f);
    }
    const RectInt readable = source.ClippedTo({0, 0, size.x, size.y});
    const Colour32 pixel = ToColour32(colour);
    auto pixels = into.EditPixels32();
    for (int y = 0; y < readable.height; ++y)
    {
        for (int x = 0; x < readable.width; ++x)
        {
            // The shift keeps pixels in place when clipping trims the source's left or lower edge:
            // with source.x = -2, width 5 and at.x = 10, readable starts at 0 and the first write
            // lands at 12.
            const int tx = at.x + (readable.x - source.x) + x;
            const int ty = at.y + (readable.y - source.y) + y;
            if (tx >= 0 && ty >= 0 && tx < into.Width() && ty < into.Height())
            {
                pixels[static_cast<size_t>(tx) + static_cast<size_t>(into.Width()) * static_cast<size_t>(ty)] = pixel;
            }
        }
    }
}

} // namespace Engine
