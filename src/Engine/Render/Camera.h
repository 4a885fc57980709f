// A point of view that draws the scene into the screen or a render target: a perspective (or orthographic) lens,
// near and far clip planes, a clear colour and clear flags, a viewport rectangle (normalised, origin bottom left),
// a depth that orders cameras (lower first) and a layer mask of what it draws.
//
// Conventions: the camera looks along its transform's +z with +x to its right and +y up (the world is
// left-handed). Clip space is OpenGL's: x, y, z in -1..1 after the divide, x to the right, y up, z = -1 at the
// near plane. Screen points are pixels of the camera's target (the screen, or its render target), origin bottom
// left; viewport points are 0..1 across the camera's own rectangle; both carry in z the distance in front of the
// camera along its view direction.
#pragma once

#include "Engine/Render/Ray.h"
#include "Engine/Render/Rect.h"
#include "Engine/Render/RenderTarget.h"
#include "Engine/Scene/Component.h"

#include <cstdint>
#include <memory>

namespace Engine
{

enum class CameraClear
{
    ColourAndDepth,
    DepthOnly, // draws over what the cameras before it left
    Nothing,
};

class Camera : public Component
{
public:
    static constexpr std::uint32_t ALL_LAYERS = 0xffffffffu;

    void OnEnable() override;
    void OnDisable() override;

    // Vertical field of view in degrees.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClip() const { return m_near; }
    void SetNearClip(float distance) { m_near = distance; }
    float FarClip() const { return m_far; }
    void SetFarClip(float distance) { m_far = distance; }
    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the height of the view, in world units, when orthographic.
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight; }

    CameraClear ClearFlags() const { return m_clear; }
    void SetClearFlags(CameraClear clear) { m_clear = clear; }
    const Colour& ClearColour() const { return m_clearColour; }
    void SetClearColour(const Colour& colour) { m_clearColour = colour; }

    const Rect& Viewport() const { return m_viewport; }
    void SetViewport(const Rect& viewport) { m_viewport = viewport; }
    // None: the screen.
    const std::shared_ptr<RenderTarget>& Target() const { return m_target; }
    void SetTarget(std::shared_ptr<RenderTarget> target) { m_target = std::move(target); }
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    // Bit n set: objects on layer n are drawn.
    std::uint32_t LayerMask() const { return m_layerMask; }
    void SetLayerMask(std::uint32_t mask) { m_layerMask = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (m_layerMask >> layer & 1u) != 0; }

    // Pixels of what it draws into: its render target, or the screen of the scene's render system.
    Vector2Int TargetSize() const;
    // The viewport in pixels of the target (rounded to whole pixels, never outside the target).
    RectInt PixelRect() const;
    float Aspect() const;

    Matrix4 WorldToView() const;
    Matrix4 Projection() const;
    Matrix4 WorldToClip() const { return Projection() * WorldToView(); }
    // Left-handed lenses: view-space +z in front maps to clip z from -1 (near) to 1 (far).
    static Matrix4 Perspective(float fieldOfViewDegrees, float aspect, float nearClip, float farClip);
    static Matrix4 Orthographic(float halfHeight, float aspect, float nearClip, float farClip);

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, away from the camera.
    Ray ViewportPointToRay(Vector2 viewport) const;
    Ray ScreenPointToRay(Vector2 screen) const;

    // Draws this camera now, into its target (or the screen), outside the frame's own drawing.
    void Render();

    // The current scene's main camera: the enabled camera drawing to the screen with the lowest depth (the first
    // created among equals), or none.
    static Camera* Main();

private:
    float m_fieldOfView = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    CameraClear m_clear = CameraClear::ColourAndDepth;
    Colour m_clearColour{0.72f, 0.86f, 0.93f, 1.0f};
    Rect m_viewport{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<RenderTarget> m_target;
    float m_depth = 0.0f;
    std::uint32_t m_layerMask = ALL_LAYERS;
};

} // namespace Engine
