// Every topping definition of the game, loaded once from assets/toppings/<id>.json (with its icon PNG beside it) and
// found by id. The registry owns the one shared Topping per id, so levels that name the same id hold the very same
// object, which is what the judging and the pour records compare.
//
// The file format (unknown fields are errors):
//   {
//     "iconImage": "caramel.png",            a PNG beside the file, shown on the topping's button
//     "sauceType": "CARAMEL",                CARAMEL, CHOCOLATE, RASPBERRY, STRAWBERRY, SPRINKLES or ONE_SHOT
//     "sprinkleTemplates": [],               resource paths; at least one for SPRINKLES and ONE_SHOT
//     "sprinkleEmitterRate": 0,              sprinkles per second while shaking (0 or more)
//     "sprinkleEmitterRadius": 0             world units of the ball (0 or more)
//   }
#pragma once

#include "Game/Toppings/Topping.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct ToppingRegistryLoadResult;

class ToppingRegistry
{
public:
    using LoadResult = ToppingRegistryLoadResult;

    // Reads every *.json of the folder, in name order. The first broken file stops the load with one message
    // naming the file and the field (also logged).
    [[nodiscard]] static LoadResult LoadFolder(const std::filesystem::path& folder);
    // Reads one definition; its id is the file's name without ".json". Throws DataFileError.
    static ToppingRef ReadFile(const std::filesystem::path& file);

    // Adds a definition (its id must be new); for levels built in code.
    void Add(ToppingRef topping);
    // The topping with this id, or nullptr.
    ToppingRef Find(std::string_view id) const;
    // In the order they were added.
    const std::vector<ToppingRef>& All() const { return m_toppings; }

private:
    std::vector<ToppingRef> m_toppings;
};

struct [[nodiscard]] ToppingRegistryLoadResult
{
    ToppingRegistry registry;
    std::string error;

    bool Ok() const { return error.empty(); }
    explicit operator bool() const { return Ok(); }
};
