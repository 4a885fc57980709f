// A ball around the collider's centre. Under a non-uniform scale it takes the largest axis's scale.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class SphereCollider : public Collider
{
public:
    explicit SphereCollider(float radius = 0.5f, const ColliderSettings& settings = {});

    float Radius() const { return m_radius; }
    void SetRadius(float radius);

protected:
    BuiltShape Build(const Vector3& scale) const override;

private:
    float m_radius;
};

} // namespace Engine::Physics
