// The toppings side of one cone. While the player holds a topping button the matching bottle swings into view and
// pours its sauce (one fluid emitter per sauce), or the shaker scatters sprinkles through the cone's sprinkle
// controller; on release the bottle swings away. A one-shot topping (the cherry) is placed at once on the top ball.
// Per topping it records how many seconds it really flowed, without the swings in and out; the toppings penalty
// reads those records. A component of the cone template with its bottle rig: every cone comes with a fresh one and
// takes it, its records and its pieces along when it goes.
#pragma once

#include "Engine/Scene/Component.h"
#include "Engine/Scene/Object.h"
#include "Game/Toppings/Topping.h"
#include "Game/Toppings/ToppingTypes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Engine
{
class SceneObject;
namespace Fluid
{
class FluidEmitter;
}
} // namespace Engine

namespace VLCore
{
class UIAnimator;
}

class SprinkleController;

class ToppingsController : public Engine::Component, public ToppingTypes
{
public:
    static constexpr const char* ANIM_BOTTLEIN = "BottleIn";
    static constexpr const char* ANIM_BOTTLEOUT = "BottleOut";
    // The emission speed of a pouring emitter.
    static constexpr float EMIT_SPEED = 2.0f;
    // What a placed one-shot reports: the largest float, so that it counts as fully applied from its first press.
    static constexpr float ONE_SHOT_RECORD = 3.4028235e38f;

    // Editor data. The three per-emitter lists have the same length; emitters and bottles are indexed by
    // ToppingType (the sauces 0 to 3, the shaker at SPRINKLES).
    struct Settings
    {
        // The bottle rig's animator, with "BottleIn" and "BottleOut". Without one there is no swing: a topping
        // flows from its press and the bottles hide at its release.
        Engine::Ref<VLCore::UIAnimator> animator;
        std::vector<Engine::Ref<Engine::Fluid::FluidEmitter>> emitters;
        // Per emitter: the FluidRenderType of the camera's fluid renderer that draws its particles, and the slot of
        // that renderer's list its particle renderer fills.
        std::vector<std::int32_t> fluidRendererForEmitters;
        std::vector<std::int32_t> particleRendererOrder;
        // One bottle or shaker model per ToppingType.
        std::vector<Engine::Ref<Engine::SceneObject>> bottles;
        // The cone's spawner; one-shot pieces are placed under it too.
        Engine::Ref<SprinkleController> sprinkleController;
    };

    ToppingsController() = default;
    explicit ToppingsController(Settings settings);

    // Swings the topping's bottle in and starts the pour (or the shaking) once it has arrived. Not for ONE_SHOT.
    void StartPouringTopping(const ToppingRef& topping);
    // The release: stops the topping started last and swings the bottle out; the argument only names the log line.
    void StopPouringTopping(const ToppingRef& topping);
    // Places one piece of the topping on the top ball; its record becomes ONE_SHOT_RECORD and stays so.
    void AddOneShotTopping(const ToppingRef& topping);
    // Seconds the topping really flowed onto this cone; 0 when it never did.
    float HowLongWasToppingPouredFor(const ToppingRef& topping) const;
    // Adds seconds of flow to the topping's record (made with 0 first): what each frame of pouring does, and what
    // the judging tests give the records directly.
    void AddToRecord(const ToppingRef& topping, float seconds);

    // Shows bottle `type` and hides every other one (NONE hides them all).
    void ActivateBottle(ToppingType type);
    // Runs emitter `type` at EMIT_SPEED (enabling it and telling the camera rig) when `active`, and silences every
    // other emitter; inactive, it silences them all. The sauce already poured stays in the simulation.
    void ActivateFluidEmitter(ToppingType type, bool active);

    // The bottle animator's finish notifications: "BottleIn" has ended (the flow starts) and "BottleOut" has ended
    // (every bottle is hidden).
    void StartPouringAnimFinished();
    void BottleHasLeftScreen();

    // Silences, empties and disables every emitter and links the emitters' particle renderers into the camera
    // rig's fluid renderers.
    void OnStart() override;
    // While pouring, the frame's time goes to the record of the current topping.
    void OnFrame() override;

    // What it is doing, for the game's tests and tools.
    bool IsPouring() const { return m_pouring; }
    const ToppingRef& CurrentTopping() const { return m_currentTopping; }
    const std::vector<Engine::Ref<Engine::SceneObject>>& Bottles() const { return m_bottles; }
    const std::vector<Engine::Ref<Engine::Fluid::FluidEmitter>>& Emitters() const { return m_emitters; }
    const std::vector<std::int32_t>& FluidRendererForEmitters() const { return m_fluidRendererForEmitters; }
    const std::vector<std::int32_t>& ParticleRendererOrder() const { return m_particleRendererOrder; }
    SprinkleController* GetSprinkleController() const { return m_sprinkleController.Get(); }
    VLCore::UIAnimator* GetAnimator() const { return m_animator.Get(); }

private:
    void LinkUpFluidRenderers();
    // Stops what the current topping pours or scatters (silencing the emitters), and the record with it.
    void StopFlow();

    Engine::Ref<VLCore::UIAnimator> m_animator;
    std::vector<Engine::Ref<Engine::Fluid::FluidEmitter>> m_emitters;
    std::vector<std::int32_t> m_fluidRendererForEmitters;
    std::vector<std::int32_t> m_particleRendererOrder;
    std::vector<Engine::Ref<Engine::SceneObject>> m_bottles;
    Engine::Ref<SprinkleController> m_sprinkleController;
    // The topping started last.
    ToppingRef m_currentTopping;
    // The pour records in seconds, keyed by the topping's identity, not its contents.
    std::map<ToppingRef, float> m_toppingTimers;
    // From the end of "BottleIn" until the release.
    bool m_pouring = false;
};
