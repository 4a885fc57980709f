#include "Game/Scooping/DepthMap.h"

#include "Engine/Render/Texture.h"
#include "Engine/UI/RawImage.h"
#include "Game/Scooping/CellIndex.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace
{
const Colour32 DUG_DEBUG_COLOUR{255, 0, 0, 255};
const Colour32 UNDUG_DEBUG_COLOUR{0, 0, 0, 0};
} // namespace

void DepthMap::Init()
{
    m_depthArray.assign(static_cast<size_t>(MAP_X_DIM) * MAP_Y_DIM, 0.0f);
    Reset();
}

void DepthMap::Reset()
{
    ClearDepthMap();
    m_positionQueue.clear();
    MakeDebugImage();
}

void DepthMap::ClearDepthMap()
{
    m_depthArray.assign(static_cast<size_t>(MAP_X_DIM) * MAP_Y_DIM, 0.0f);
}

void DepthMap::MakeDebugImage()
{
    m_debugTexture = std::make_shared<Texture>(TextureSettings{.name = "DepthMapDebug",
                                                               .width = MAP_X_DIM,
                                                               .height = MAP_Y_DIM,
                                                               .filter = TextureFilter::Point,
                                                               .wrap = TextureWrap::Clamp,
                                                               .fill = UNDUG_DEBUG_COLOUR});
    m_debugTexture->Apply();
    if (UI::RawImage* image = m_debugImage.Get(); image != nullptr)
    {
        image->SetTexture(m_debugTexture);
    }
}

float DepthMap::GetDepth(Vector2 uv) const
{
    // Everything off the map counts as ice cream. The test is on the UV itself rather than on the truncated
    // cell: truncating towards zero would fold UVs just below 0 (down to -1/128) into the first row and column.
    if (!(uv.x >= 0.0f && uv.x < 1.0f && uv.y >= 0.0f && uv.y < 1.0f))
    {
        return 0.0f;
    }
    const int x = CellIndex::Clamped(uv.x * MAP_X_DIM, 0, MAP_X_DIM - 1);
    const int y = CellIndex::Clamped(uv.y * MAP_Y_DIM, 0, MAP_Y_DIM - 1);
    return m_depthArray[static_cast<size_t>(x) + static_cast<size_t>(MAP_X_DIM) * static_cast<size_t>(y)];
}

void DepthMap::RequestHole(Vector2 uv)
{
    const Vector2 offset = uv - m_lastPos;
    if (glm::dot(offset, offset) >= MIN_DISTANCE_BETWEEN_HOLES_SQ)
    {
        m_positionQueue.push_back(uv);
        m_lastPos = uv;
    }
}

void DepthMap::DigHole(Vector2 uv)
{
    const float x0 = Maths::Clamp01(uv.x - HOLE_RADIUS);
    const float y0 = Maths::Clamp01(uv.y - HOLE_RADIUS);
    const float x1 = Maths::Clamp01(uv.x + HOLE_RADIUS);
    const float y1 = Maths::Clamp01(uv.y + HOLE_RADIUS);
    // NaN fails both tests; a square entirely off the map has no width after clamping.
    if (!(x1 - x0 > 0.0f && y1 - y0 > 0.0f))
    {
        return;
    }
    // A UV of exactly 1 truncates to 128, one past the last cell: the range stops at 127.
    const int column0 = CellIndex::Clamped(x0 * MAP_X_DIM, 0, MAP_X_DIM - 1);
    const int column1 = CellIndex::Clamped(x1 * MAP_X_DIM, 0, MAP_X_DIM - 1);
    const int row0 = CellIndex::Clamped(y0 * MAP_Y_DIM, 0, MAP_Y_DIM - 1);
    const int row1 = CellIndex::Clamped(y1 * MAP_Y_DIM, 0, MAP_Y_DIM - 1);
    const std::span<Colour32> debugPixels = m_debugTexture->EditPixels32();
    for (int row = row0; row <= row1; ++row)
    {
        for (int column = column0; column <= column1; ++column)
        {
            const size_t cell = static_cast<size_t>(column) + static_cast<size_t>(MAP_X_DIM) * static_cast<size_t>(row);
            m_depthArray[cell] = 1.0f;
            debugPixels[cell] = DUG_DEBUG_COLOUR;
        }
    }
    m_debugTexture->Apply();
}

void DepthMap::UpdateQueue(Vector2 position)
{
    // Collected first, in queue order, then dug and removed: digging never disturbs the walk over the queue.
    m_toDig.clear();
    const auto farEnough = [&](const Vector2& queued)
    {
        const Vector2 offset = queued - position;
        return glm::dot(offset, offset) > MIN_DISTANCE_TO_NEAREST_HOLE_SQ;
    };
    for (const Vector2& queued : m_positionQueue)
    {
        if (farEnough(queued))
        {
            m_toDig.push_back(queued);
        }
    }
    for (const Vector2& queued : m_toDig)
    {
        DigHole(queued);
    }
    std::erase_if(m_positionQueue, farEnough);
    RequestHole(position);
}
