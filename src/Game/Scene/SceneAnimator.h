// The scene's choreography between the player's actions: the scoop swinging over to the cone and dropping the
// finished ball on it, the return to the tub, the turn to the toppings and the hand-over to the customer. The moves
// are clips on one scene animation controller that drive this component's animated values; it plays them, hears
// their drop event and their ends, and blends the scoop from wherever the player left it into the animated path,
// so that it never jumps.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Core/UI/UIAnimator.h"
#include "Engine/Base/Maths.h"
#include "Engine/Scene/Object.h"

class CameraController;
class ConeParent;
class IceCreamBallTexture;

namespace Engine
{
class Transform;
}

class SceneAnimator : public VLCore::SceneSingleton<SceneAnimator>
{
public:
    static constexpr const char* ANIM_PLACESCOOP = "PlaceScoop";
    static constexpr const char* ANIM_RESETSCOOPANDCONE = "ResetScoopAndCone";
    static constexpr const char* ANIM_AFTERLASTBALLHASBEENPLACED = "AfterLastBallHasBeenPlaced";
    static constexpr const char* ANIM_HANDCONETOCUSTOMER = "HandConeToCustomer";
    static constexpr const char* ANIM_STARTSCREEN = "StartScreen";
    static constexpr const char* ANIM_NULL = "Null";

    // Where the scoop stands, before the whole system's offset, at the moment the ball leaves it, and how it is
    // turned then. The clips' drop moment is authored to this point.
    static inline const Engine::Vector3 DROP_POSITION{0.2f, 20.8f, 97.5f};
    static inline const Engine::Vector3 DROP_ROTATION{0.0f, -180.0f, 0.0f};

    // The names under which clips call in.
    static constexpr const char* DROP_EVENT = "AnimEventDropIceCream";

    // Editor data.
    struct Settings
    {
        // The UI animator that plays the scene clips; none: the one on this object.
        Engine::Ref<VLCore::UIAnimator> animator;
        Engine::Ref<IceCreamBallTexture> iceCreamBallTexture;
        Engine::Ref<ConeParent> coneParent;
        Engine::Ref<CameraController> cameraController;
        // The node the scoop moves on.
        Engine::Ref<Engine::SceneObject> scoopTransform;
        Engine::Ref<Engine::SceneObject> cameraTransform;
        // The node that carries the cone stand.
        Engine::Ref<Engine::SceneObject> coneTransform;
        // Places the whole choreography in the world: added to the scoop's target, the cone and the drop point.
        Engine::Vector3 wholeSystemOffset{0.0f};
        // The animated values before any clip has driven them (the rest pose), in the clips' own space.
        Engine::Vector3 scoopPosition{0.0f};
        Engine::Vector3 scoopRotation{0.0f};
        Engine::Vector3 conePosition{0.0f};
        Engine::Vector3 coneRotation{0.0f};
    };

    SceneAnimator() : SceneAnimator(Settings{}) {}
    explicit SceneAnimator(const Settings& settings);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

    void GameplayEvent_PlaceScoop();

    // Clips.
    void PlayPlaceScoopAnimation();
    void ResetForNextScoop();
    void PrepareForToppings();
    void HandConeToCustomer();
    void StartScreen();

    // The drop event of "PlaceScoop": the ball leaves the scoop and is put on the cone.
    void AnimEventDropIceCream();
    // Finish notifications.
    void PlaceScoopFinished();
    void FinishedResetingForNextScoop();
    void StopAnimator();

    void MoveConeDown();
    // The scoop at the drop point, turned as it is when the ball leaves it.
    void ForceScoopDropPosition();
    // Called by the customer's grab; `hand` is not used.
    void AttachConeToCustomersHand(Engine::Transform* hand, Engine::Transform* prototype);

    // Each frame while the scoop is driven: its pose from the animated values, blended from its start pose.
    void UpdateScoopPosition();

    // What the clips drive and what the code reads, for content and tests.
    bool IsScoopActive() const { return m_scoopActive; }
    const Engine::Vector3& ScoopPosition() const { return m_scoopPosition; }
    float ScoopBlend() const { return m_scoopBlend; }
    const Engine::Vector3& WholeSystemOffset() const { return m_wholeSystemOffset; }
    const Engine::Vector3& InitialScoopPosition() const { return m_initialScoopPosition; }
    const Engine::Vector3& PreAnimScoopPosition() const { return m_preAnimScoopPosition; }
    VLCore::UIAnimator* Animator() const { return m_animator.Get(); }

protected:
    void Init() override {}

private:
    Engine::Transform& ScoopTransform() const;
    void Play(const char* state, VLCore::UIAnimator::Callback onFinished);

    Engine::Ref<VLCore::UIAnimator> m_animator;
    Engine::Ref<IceCreamBallTexture> m_iceCreamBallTexture;
    Engine::Ref<ConeParent> m_coneParent;
    Engine::Ref<CameraController> m_cameraController;
    Engine::Ref<Engine::SceneObject> m_scoopTransform;
    Engine::Ref<Engine::SceneObject> m_cameraTransform;
    Engine::Ref<Engine::SceneObject> m_coneTransform;
    // Animated (exposed under these names to the clips).
    Engine::Vector3 m_scoopPosition{0.0f};
    Engine::Vector3 m_scoopRotation{0.0f};
    float m_scoopBlend = 0.0f;
    Engine::Vector3 m_cameraPosition{0.0f};
    Engine::Vector3 m_cameraRotation{0.0f};
    Engine::Vector3 m_conePosition{0.0f};
    Engine::Vector3 m_coneRotation{0.0f};
    Engine::Vector3 m_wholeSystemOffset{0.0f};
    Engine::Vector3 m_preAnimScoopPosition{0.0f};
    Engine::Quaternion m_preAnimScoopRotation = Engine::Maths::Identity();
    Engine::Vector3 m_initialScoopPosition{0.0f};
    Engine::Quaternion m_initialScoopRotation = Engine::Maths::Identity();
    bool m_scoopActive = false;
};
