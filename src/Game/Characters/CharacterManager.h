// Holds the customers of the counter and picks the current one for each level. The manager itself is made anew
// from its template for every new level; only the index of the current customer is class-wide and outlives it.
#pragma once

#include "Core/Singletons/SceneSingleton.h"
#include "Engine/Scene/Object.h"

#include <cstdint>
#include <vector>

class Character;

class CharacterManager : public VLCore::SceneSingleton<CharacterManager>
{
public:
    // Editor data: the customers of the template.
    std::vector<Engine::Ref<Character>> m_characters;
    // The current customer's index.
    static inline std::int32_t m_currentCharacter = 0;

    // A customer drawn uniformly at random (the same one may come twice in a row), made the only active one.
    void CreateNewCharacter();
    // Customer i is made active exactly when i equals n.
    void ActivateCharacter(int n);
    void DisableCurrentCharacter();
    void WalkIn();
    void GrabCone();
    void PlayReaction(int numStars);

    // The current customer, or none when the list does not reach its index.
    Character* CurrentCharacter() const;

protected:
    void Init() override {}
};
