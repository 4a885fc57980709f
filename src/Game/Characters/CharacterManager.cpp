/*
 * Keeps one customer visible and passes the walk-in, grab and reaction to the customer at the
 * class-wide index. CreateNewCharacter draws that index; the other methods only read it.
 */
#include "Game/Characters/CharacterManager.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/SceneObject.h"
#include "Game/Characters/Character.h"

void CharacterManager::CreateNewCharacter()
{
    m_currentCharacter = Engine::Random::Range(0, static_cast<int>(m_characters.size()));
    ActivateCharacter(m_currentCharacter);
}

// Does not store n, so the forwarding methods still address m_currentCharacter. An n outside the
// list deactivates every customer.
void CharacterManager::ActivateCharacter(int n)
{
    for (size_t i = 0; i < m_characters.size(); ++i)
    {
        m_characters[i]->GetSceneObject().SetActive(static_cast<int>(i) == n);
    }
}

void CharacterManager::DisableCurrentCharacter()
{
    m_characters.at(static_cast<size_t>(m_currentCharacter))->GetSceneObject().SetActive(false);
}

Character* CharacterManager::CurrentCharacter() const
{
    // The index outlives the manager, so it may not fit this list; here that gives nullptr, while
    // the at() calls elsewhere throw.
    if (m_currentCharacter < 0 || static_cast<size_t>(m_currentCharacter) >= m_characters.size())
    {
        return nullptr;
    }
    return m_characters[static_cast<size_t>(m_currentCharacter)].Get();
}

void CharacterManager::WalkIn()
{
    m_characters.at(static_cast<size_t>(m_currentCharacter))->PlayWalkInAnim();
}

void CharacterManager::GrabCone()
{
    m_characters.at(static_cast<size_t>(m_currentCharacter))->PlayGrabConeAnim();
}

void CharacterManager::PlayReaction(int numStars)
{
    m_characters.at(static_cast<size_t>(m_currentCharacter))->PlayReactionAnim(numStars);
}
