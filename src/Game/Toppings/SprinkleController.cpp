/*
 * Turns a topping's emitter rate into spawned pieces. DoSprinkling only stores the topping and a
 * flag; OnFrame then builds up fractional pieces in m_timer and calls SpawnPiece for each whole
 * one. Pieces are made as children of this object, and that child list is the only record of them:
 * Reset and TurnOffChildScripts walk it. Template paths are looked up at the moment of use, so an
 * unregistered one costs its own pieces and nothing else.
 */
#include "Game/Toppings/SprinkleController.h"

#include "Engine/Base/Log.h"
#include "Engine/Base/Random.h"
#include "Engine/Scene/Resources.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Template.h"
#include "Game/Toppings/Sprinkle.h"

#include <set>
#include <string>

SprinkleController::SprinkleController(const Settings& settings) : m_offset(settings.offset), m_shaker(settings.shaker)
{
}

const Engine::Template* SprinkleController::FindPieceTemplate(const std::string& path)
{
    const Engine::Template* found = Engine::Resources::Load(path);
    if (found == nullptr)
    {
        // A topping naming a piece that content never registered: its pieces are left out, the rest go on.
        static std::set<std::string> reported;
        // insert gives true only the first time a path is seen, so a missing template is logged
        // once rather than for every piece. The set is static and thus shared by all controllers.
        if (reported.insert(path).second)
        {
            Engine::Log::Error("no sprinkle template is registered at '{}'", path);
        }
    }
    return found;
}

void SprinkleController::DoSprinkling(const ToppingRef& topping, bool sprinkle)
{
    // Stored when stopping too, so IsAnyACherry then answers for the topping passed with the stop.
    m_activeTopping = topping;
    m_sprinkling = sprinkle;
}

bool SprinkleController::IsAnyACherry() const
{
    if (m_activeTopping == nullptr)
    {
        return false;
    }
    for (const std::string& path : m_activeTopping->sprinkleTemplates)
    {
        const Engine::Template* piece = FindPieceTemplate(path);
        const Sprinkle* sprinkle = piece != nullptr ? piece->PrototypeComponent<Sprinkle>() : nullptr;
        if (sprinkle != nullptr && sprinkle->IsACherry())
        {
            return true;
        }
    }
    return false;
}

void SprinkleController::Reset()
{
    Engine::Transform& transform = GetTransform();
    // Counting down means that a child leaving the list cannot shift the ones still to be visited.
    for (int i = transform.ChildCount() - 1; i >= 0; --i)
    {
        GetScene().Destroy(transform.GetChild(i).GetSceneObject());
    }
    m_sprinkling = false;
}

void SprinkleController::TurnOffChildScripts()
{
    Engine::Transform& transform = GetTransform();
    for (int i = transform.ChildCount() - 1; i >= 0; --i)
    {
        if (Sprinkle* sprinkle = transform.GetChild(i).GetSceneObject().GetComponent<Sprinkle>(); sprinkle != nullptr)
        {
            sprinkle->SetEnabled(false);
        }
    }
}

void SprinkleController::OnFrame()
{
    if (!m_sprinkling || m_activeTopping == nullptr)
    {
        return;
    }
    const Engine::Vector3 centre = GetTransform().Position();
    const float radius = m_activeTopping->sprinkleEmitterRadius;
    // At a rate of 6 and a frame of 0.25 s this adds 1.5: one piece now, 0.5 kept. The next such
    // frame reaches 2.0 and gives two pieces.
    m_timer += m_activeTopping->sprinkleEmitterRate * GetScene().GetClock().DeltaTime();
    // The whole part of the accumulated rate comes out this frame; the fraction waits for the next.
    while (m_timer >= 1.0f)
    {
        SpawnPiece(centre, radius);
        // Subtracted even when SpawnPiece made nothing, otherwise an empty list or a missing
        // template would keep this loop running forever.
        m_timer -= 1.0f;
    }
}

void SprinkleController::SpawnPiece(const Engine::Vector3& centre, float radius)
{
    const std::vector<std::string>& templates = m_activeTopping->sprinkleTemplates;
    // Drawn in this order: the point, the template, then the rotation.
    const Engine::Vector3 position = centre + Engine::Random::InsideUnitSphere() * radius + m_offset;
    if (templates.empty())
    {
        return;
    }
    const std::string& path =
        templates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(templates.size())))];
    const Engine::Template* piece = FindPieceTemplate(path);
    if (piece == nullptr)
    {
        return;
    }
    Engine::Quaternion rotation = Engine::Maths::Identity();
    if (const Sprinkle* sprinkle = piece->PrototypeComponent<Sprinkle>();
        sprinkle != nullptr && sprinkle->AllowRandomRotation())
    {
        const float a = Engine::Random::Value();
        const float b = Engine::Random::Value();
        const float c = Engine::Random::Value();
        rotation = Engine::Maths::Euler(360.0f * a, 360.0f * b, 360.0f * c);
    }
    // Parented first and placed afterwards, because the position was worked out from the
    // controller's own Position() and not relative to the parent.
    Engine::SceneObject& created = piece->Instantiate(GetScene(), &GetTransform());
    created.GetTransform().SetPositionAndRotation(position, rotation);
}
