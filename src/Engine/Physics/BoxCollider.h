// A box around the collider's centre, axis-aligned in its object's local space; `size` is its full extent per axis.
#pragma once

#include "Engine/Physics/Collider.h"

namespace Engine::Physics
{

class BoxCollider : public Collider
{
public:
    explicit BoxCollider(const Vector3& size = Vector3(1.0f), const ColliderSettings& settings = {});

    const Vector3& Size() const { return m_size; }
    void SetSize(const Vector3& size);

protected:
    BuiltShape Build(const Vector3& scale) const override;

private:
    Vector3 m_size;
};

} // namespace Engine::Physics
