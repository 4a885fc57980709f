// Where the tub's surface has already been dug out: a 128 × 128 grid of cells over the surface UV square, 0 for
// ice cream still there and 1 for dug. The ball and the ball painter take ice cream only where a cell still reads
// not dug; positions are queued as the ball passes and dug only once it has moved on, so it never starves on the
// cells under itself.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

#include <memory>
#include <vector>

namespace Engine
{
class Texture;
namespace UI
{
class RawImage;
}
} // namespace Engine

class DepthMap : public VLCore::SceneSingleton<DepthMap>
{
public:
    static constexpr int MAP_X_DIM = 128;
    static constexpr int MAP_Y_DIM = 128;
    // Queued positions are at least this far apart (UV units).
    static constexpr float MIN_DISTANCE_BETWEEN_HOLES = 0.02f;
    static constexpr float MIN_DISTANCE_BETWEEN_HOLES_SQ = 0.0004f;
    // Half the side of the square of cells one position digs.
    static constexpr float HOLE_RADIUS = 0.035f;
    // The ball must be this far from a queued position before it is dug, so the cells under the ball stay whole.
    static constexpr float MIN_DISTANCE_TO_NEAREST_HOLE = 0.06f;
    static constexpr float MIN_DISTANCE_TO_NEAREST_HOLE_SQ = 0.0036f;

    // Editor data: the on-screen debug display of the dug cells, or none.
    Engine::Ref<Engine::UI::RawImage> m_debugImage;

    // All cells not dug, the queue empty, a fresh debug texture. The last queued position is kept.
    void Reset();
    void ClearDepthMap();
    // 0 (not dug) anywhere outside the map, 0 or 1 inside.
    float GetDepth(Engine::Vector2 uv) const;
    // Queues `uv` when it lies at least MIN_DISTANCE_BETWEEN_HOLES from the last queued position.
    void RequestHole(Engine::Vector2 uv);
    // Marks the square of cells within HOLE_RADIUS of `uv` (clipped to the map) as dug.
    void DigHole(Engine::Vector2 uv);
    // Called every scooping frame with the UV under the ball: digs what the ball has left behind, then queues
    // the ball's own position.
    void UpdateQueue(Engine::Vector2 position);

    const std::vector<float>& DepthArray() const { return m_depthArray; }
    const std::vector<Engine::Vector2>& PositionQueue() const { return m_positionQueue; }
    Engine::Vector2 LastPosition() const { return m_lastPos; }
    const std::shared_ptr<Engine::Texture>& DebugTexture() const { return m_debugTexture; }

protected:
    void Init() override;

private:
    void MakeDebugImage();

    std::vector<float> m_depthArray;
    std::vector<Engine::Vector2> m_positionQueue;
    std::vector<Engine::Vector2> m_toDig; // reused by UpdateQueue
    Engine::Vector2 m_lastPos{0.0f};      // never reset: a new level queues its first position as usual
    std::shared_ptr<Engine::Texture> m_debugTexture;
};
