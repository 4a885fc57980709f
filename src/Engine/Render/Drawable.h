// The base of components that put something in the picture (MeshRenderer, SpriteRenderer, and the game's or the
// fluid's own renderers). While enabled on an active object it is known to the scene's render system, which asks
// it, for each camera whose layer mask includes its object's layer, for the meshes it draws.
#pragma once

#include "Engine/Render/RenderBackend.h"
#include "Engine/Scene/Component.h"

#include <vector>

namespace Engine
{

class Camera;

class Drawable : public Component
{
public:
    // Subclasses that override these call them too: they register the drawable with the render system.
    void OnEnable() override;
    void OnDisable() override;

    // Appends this frame's draws for `camera`. Items with bounds outside the camera's view are culled afterwards.
    virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& items) = 0;

    // Place within a pass among drawables of equal material priority: lower first.
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }

private:
    int m_sortOrder = 0;
};

} // namespace Engine
