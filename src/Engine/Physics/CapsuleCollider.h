// A capsule around the collider's centre: a straight part with a half ball at each end, lying along one local axis.
// `height` runs from tip to tip (caps included) and is never less than the diameter. Scale: the axis's scale
// stretches the height, the larger of the other two the radius.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class CapsuleCollider : public Collider
{
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis axis = Axis::Y,
                             const ColliderSettings& settings = {});

    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    float Height() const { return m_height; }
    void SetHeight(float height);
    Axis GetAxis() const { return m_axis; }
    void SetAxis(Axis axis);

protected:
    BuiltShape Build(const Vector3& scale) const override;

private:
    float m_radius;
    float m_height;
    Axis m_axis;
};

} // namespace Engine::Physics
