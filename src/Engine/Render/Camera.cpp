/*
 * Turns points between world, viewport and screen pixels using the camera's transform and lens
 * settings, and signs the camera in and out of its scene's render system. The pixel rectangle is
 * the base: the target's size and the normalised viewport give it, the aspect comes from it, and
 * both the projection and the way back to the world use that aspect. Screen conversions go by way
 * of viewport points. No result is cached, so a changed setting shows in the next call.
 */
#include "Engine/Render/Camera.h"

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/SceneObject.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

namespace Engine
{

void Camera::OnEnable()
{
    GetScene().System<RenderSystem>().Add(*this);
}

void Camera::OnDisable()
{
    if (auto* system = GetScene().FindSystem<RenderSystem>(); system != nullptr)
    {
        system->Remove(*this);
    }
}

Vector2Int Camera::TargetSize() const
{
    if (m_target)
    {
        return m_target->Size();
    }
    const auto* system = GetScene().FindSystem<RenderSystem>();
    // Without a render system a fixed portrait size stands in, so the aspect of a full viewport is
    // still 540 / 960 = 0.5625.
    return system != nullptr ? system->ScreenSize() : Vector2Int(540, 960);
}

RectInt Camera::PixelRect() const
{
    const Vector2Int size = TargetSize();
    const auto w = static_cast<float>(size.x);
    const auto h = static_cast<float>(size.y);
    // Edges are rounded and the size is their difference, so neighbouring viewports meet without
    // gap or overlap: on a target 101 pixels wide two halves meet at lround(50.5) = 51, giving
    // widths of 51 and 50.
    const int left = static_cast<int>(std::lround(m_viewport.x * w));
    const int bottom = static_cast<int>(std::lround(m_viewport.y * h));
    const int right = static_cast<int>(std::lround((m_viewport.x + m_viewport.width) * w));
    const int top = static_cast<int>(std::lround((m_viewport.y + m_viewport.height) * h));
    return RectInt{left, bottom, right - left, top - bottom}.ClippedTo({0, 0, size.x, size.y});
}

float Camera::Aspect() const
{
    const RectInt rect = PixelRect();
    // A rectangle without height, such as a viewport clipped away, gives 1 instead of a division
    // by zero.
    return rect.height > 0 ? static_cast<float>(rect.width) / static_cast<float>(rect.height) : 1.0f;
}

Matrix4 Camera::WorldToView() const
{
    const Transform& transform = GetTransform();
    // Scale is left out: a scaled camera parent must not squash the picture.
    return glm::inverse(Maths::TRS(transform.Position(), transform.Rotation(), Vector3(1.0f)));
}

Matrix4 Camera::Projection() const
{
    return m_orthographic ? Orthographic(m_orthographicSize, Aspect(), m_near, m_far)
                          : Perspective(m_fieldOfView, Aspect(), m_near, m_far);
}

Matrix4 Camera::Perspective(float fieldOfViewDegrees, float aspect, float nearClip, float farClip)
{
    return glm::perspectiveLH_NO(fieldOfViewDegrees * Maths::DEG_TO_RAD, aspect, nearClip, farClip);
}

Matrix4 Camera::Orthographic(float halfHeight, float aspect, float nearClip, float farClip)
{
    const float halfWidth = halfHeight * aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const
{
    const Vector4 view = WorldToView() * Vector4(world, 1.0f);
    const Vector4 clip = Projection() * view;
    // Only values next to zero are replaced. With a perspective lens a point behind the camera
    // keeps its negative w and comes out mirrored, so callers have to look at the sign of z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const
{
    const float ndcX = viewport.x * 2.0f - 1.0f;
    const float ndcY = viewport.y * 2.0f - 1.0f;
    // Undoes the lens directly instead of inverting a matrix. Half the height of a perspective
    // view is tan(fov / 2) * z, so 60 degrees at z = 10 gives about 5.77; the orthographic height
    // does not depend on z.
    const float halfHeight =
        m_orthographic ? m_orthographicSize : std::tan(m_fieldOfView * Maths::DEG_TO_RAD * 0.5f) * viewport.z;
    const float halfWidth = halfHeight * Aspect();
    const Vector3 view(ndcX * halfWidth, ndcY * halfHeight, viewport.z);
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const
{
    const RectInt rect = PixelRect();
    const float w = rect.width > 0 ? static_cast<float>(rect.width) : 1.0f;
    const float h = rect.height > 0 ? static_cast<float>(rect.height) : 1.0f;
    return {(screen.x - static_cast<float>(rect.x)) / w, (screen.y - static_cast<float>(rect.y)) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const
{
    const RectInt rect = PixelRect();
    return {static_cast<float>(rect.x) + viewport.x * static_cast<float>(rect.width),
            static_cast<float>(rect.y) + viewport.y * static_cast<float>(rect.height), viewport.z};
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const
{
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_near});
    // One unit deeper is enough to give the direction. With an orthographic lens x and y do not
    // change with depth, so the ray runs straight along the view direction.
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_near + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const
{
    const Vector3 viewport = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
    return ViewportPointToRay({viewport.x, viewport.y});
}

void Camera::Render()
{
    GetScene().System<RenderSystem>().RenderCamera(*this);
}

Camera* Camera::Main()
{
    Scene* scene = Scene::Current();
    if (scene == nullptr)
    {
        return nullptr;
    }
    const auto* system = scene->FindSystem<RenderSystem>();
    return system != nullptr ? system->MainCamera() : nullptr;
}

} // namespace Engine
