// Turns the player's finger into the scoop's movement over the tub and decides when the scoop is down and cutting:
// it slides and turns the horizontal movement node (the ball and its painter ride on it), lowers the scoop after a
// short hold while a ring closes in on it, zooms the camera in while cutting and pulses a light vibration.
// A plain component, one in the scene; the game manager holds it.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"
#include "Engine/Animation/AnimationController.h"
#include "Engine/Animation/Curve.h"
#include "Engine/Base/Maths.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Scene/Object.h"

class CameraController;
class IceCreamBall;

class ScoopController : public VLCore::BaseBehaviour
{
public:
    static constexpr const char* ANIM_MOVEUP = "MoveUp";
    static constexpr const char* ANIM_MOVEDOWN = "MoveDown";
    // Seconds between two vibration pulses while cutting.
    static constexpr float HAPTIC_INTERVAL = 0.6f;
    // Devices of this much memory or less get no pulses while cutting (Android only): the pulses stutter there.
    static constexpr int LOW_MEMORY_MEGABYTES = 3072;
    // The scoop never leaves the inner 88 % of the surface.
    static constexpr float BORDER_UV = 0.06f;
    // The ring starts this many times its authored size and closes in to its size as the hold completes.
    static constexpr float RING_START_SCALE = 5.0f;
    // Degrees per second the ring turns about its vertical axis.
    static constexpr float RING_SPIN_DEGREES_PER_SECOND = 100.0f;
    // The scoop starts going down at this share of the hold.
    static constexpr float LOWER_AT_HOLD_SHARE = 0.75f;

    // Editor data; the defaults are the construction defaults.
    struct Settings
    {
        Engine::Ref<CameraController> cameraController;
        // World units per second, and per second squared.
        float maxNozzleSpeed = 10.0f;
        float maxNozzleAcceleration = 10.0f;
        // Seconds a touch is held before the scoop goes down and starts cutting.
        float delayBeforeDraw = 0.0f;
        // World units of travel per screen width of finger movement.
        float sensitivity = 100.0f;
        Engine::Ref<Engine::SceneObject> reticule;
        // Carries a sprite renderer.
        Engine::Ref<Engine::SceneObject> reticuleShrinkRing;
        Engine::Ref<Engine::SceneObject> horizontalMovementNode;
        // Seconds of cutting allowed between two calls of Reset.
        float maxScoopTime = 500.0f;
        // The scoop's controller with "MoveUp" and "MoveDown".
        Engine::Ref<Engine::AnimationController> animator;
        // Hold progress 0..1 to the ring's alpha.
        Engine::Curve shrinkRingOpacityCurve;
        // The node turns only while moving faster than this.
        float minSpeedToRotate = 0.01f;
        Engine::Ref<IceCreamBall> iceCreamBall;
        // Keeps the ring visible after the cutting time has run out.
        bool infiniteDough = false;
    };

    ScoopController() : ScoopController(Settings{}) {}
    explicit ScoopController(Settings settings);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    // Blocked, at the start of the tub, the ball ready for a new level.
    void Reset();
    // true releases one block, false adds one.
    void SetCanScoop(bool canScoop);

    void GameplayEvent_StartToppings();
    void GameplayEvent_StartScooping();
    void GameplayEvent_PlaceScoop();

    void StopDrawing();
    // A tuning entry point: (max speed, max acceleration, sensitivity).
    void SetMovementParams(Engine::Vector3 p);
    // The movement node's world position.
    Engine::Vector3 Position() const;
    // 1 at the start, negative once the cutting time is exceeded.
    float DrawingPercentageRemaining() const;
    // To the middle of the tub (world x and z 0), keeping the height.
    void RecentreNozzle();
    void HideReticule(bool hide);
    void MoveUpIfDown();
    void MoveDownIfUp();
    void SetReticuleSize(float p);
    void DoDrawingHaptics();

    // What it is doing, for the game's other parts and for tests that look in.
    bool IsDrawing() const { return m_drawing; }
    bool IsTouching() const { return m_touching; }
    bool IsScoopDown() const { return m_scoopIsDown; }
    int ScoopBlockerCount() const { return m_scoopBlockerCount; }
    float DrawingTimer() const { return m_drawingTimer; }
    float TouchTimer() const { return m_touchTimer; }
    float ReticuleSize() const { return m_reticuleSize; }
    bool HasShownContinueButton() const { return m_hasShownContinueButton; }
    Engine::Vector3 Velocity() const { return m_velocity; }
    float DelayBeforeDraw() const { return m_delayBeforeDraw; }
    float MaxScoopTime() const { return m_maxScoopTime; }
    Engine::SceneObject* HorizontalMovementNode() const { return m_horizontalMovementNode.Get(); }

private:
    // Steps 1 and 2 of a frame: released or blocked, and pressed and free.
    void Release();
    void Track(float dt);
    void Move(float dt, Engine::Vector2 pointer);
    void SetScooping(bool scooping);
    float DeltaTime() const;

    Engine::Ref<CameraController> m_cameraController;
    float m_maxNozzleSpeed = 10.0f;
    float m_maxNozzleAcceleration = 10.0f;
    float m_delayBeforeDraw = 0.0f;
    float m_sensitivity = 100.0f;
    Engine::Ref<Engine::SceneObject> m_reticule;
    Engine::Ref<Engine::SceneObject> m_reticuleShrinkRing;
    Engine::Ref<Engine::SceneObject> m_horizontalMovementNode;
    float m_maxScoopTime = 500.0f;
    Engine::Ref<Engine::AnimationController> m_animator;
    Engine::Curve m_shrinkRingOpacityCurve;
    float m_minSpeedToRotate = 0.01f;
    Engine::Ref<IceCreamBall> m_iceCreamBall;

    bool m_drawing = false;
    bool m_touching = false;
    // The pointer as of the previous frame of the touch, in pixels: the reference for this frame's movement.
    Engine::Vector3 m_touchDownPosition{0.0f};
    float m_touchTimer = 0.0f;
    // x moves the node along world x, y along world z.
    Engine::Vector3 m_velocity{0.0f};
    int m_scoopBlockerCount = 1;
    // Not cleared between the balls of a level.
    float m_drawingTimer = 0.0f;
    // Never cleared, not even by Reset.
    bool m_hasShownContinueButton = false;
    bool m_scoopIsDown = false;
    bool m_infiniteDough = false;
    float m_reticuleSize = 0.0f;
    Engine::Ref<Engine::SpriteRenderer> m_shrinkRingRenderer;
    // Carries over from one cut to the next.
    float m_hapticTimer = 0.0f;
};
