// The toppings verdict over the cone's real pour records: a wanted topping that flowed less than half a second,
// or an unwanted one that flowed at least that long, costs the star; only the level's offered toppings are looked
// at, and a placed cherry counts as fully applied.
#include "ToppingsTestSupport.h"

#include "Game/Levels/LevelManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using namespace ToppingsTests;
using ToppingType = ToppingsController::ToppingType;

// Toppings by letter: C caramel, H chocolate, S strawberry, Y the cherry.
struct PenaltyCase
{
    const char* name;
    const char* offered;
    const char* wanted;
    std::map<char, float> poured; // seconds of flow, per sauce
    bool cherryPlaced;
    int penalty;
};

class ToppingsPenalty : public ToppingsFixture, public testing::WithParamInterface<PenaltyCase>
{
protected:
    std::vector<ToppingRef> Pick(const char* letters) const
    {
        std::vector<ToppingRef> picked;
        for (const char* letter = letters; *letter != '\0'; ++letter)
        {
            picked.push_back(m_toppings.at(*letter));
        }
        return picked;
    }

    const std::map<char, ToppingRef> m_toppings{{'C', MakeTopping("caramel", ToppingType::CARAMEL)},
                                                {'H', MakeTopping("chocolate", ToppingType::CHOCOLATE)},
                                                {'S', MakeTopping("strawberry", ToppingType::STRAWBERRY)},
                                                {'Y', MakeCherry()}};
};

TEST_P(ToppingsPenalty, ComesFromTheOfferedToppingsRecords)
{
    const PenaltyCase& test = GetParam();
    LevelManager::Instance()->SetLevels(
        {GameTests::MakeLevel({.offered = Pick(test.offered), .required = Pick(test.wanted)})}, 0);
    PlaceBall({0.0f, 1.0f, 0.0f});
    for (const auto& [letter, seconds] : test.poured)
    {
        Controller().AddToRecord(m_toppings.at(letter), seconds);
    }
    if (test.cherryPlaced)
    {
        m_coneParent->AddOneShotTopping(m_toppings.at('Y'));
    }
    EXPECT_EQ(LevelManager::Instance()->ToppingsPenalty(), test.penalty);
}

INSTANTIATE_TEST_SUITE_P(
    LevelManager, ToppingsPenalty,
    testing::Values(PenaltyCase{"TheWantedSaucePoured", "CH", "C", {{'C', 1.0f}}, false, 0},
                    PenaltyCase{"TheWantedSauceJustShort", "CH", "C", {{'C', 0.49f}}, false, 1},
                    PenaltyCase{"AnUnwantedSauceForHalfASecond", "CH", "C", {{'C', 1.0f}, {'H', 0.5f}}, false, 1},
                    PenaltyCase{"AnUnwantedSauceJustUnder", "CH", "C", {{'C', 1.0f}, {'H', 0.49f}}, false, 0},
                    PenaltyCase{"OneOfTwoWantedMissing", "CHS", "CS", {{'C', 1.0f}}, false, 1},
                    PenaltyCase{"BothWantedPoured", "CHS", "CS", {{'C', 1.0f}, {'S', 0.6f}}, false, 0},
                    PenaltyCase{"WantedButNotOfferedNeverCounts", "C", "CS", {{'C', 1.0f}}, false, 0},
                    PenaltyCase{"PouredButNotOfferedNeverCounts", "C", "C", {{'C', 1.0f}, {'H', 3.0f}}, false, 0},
                    PenaltyCase{"TheWantedCherryPlaced", "CY", "CY", {{'C', 1.0f}}, true, 0},
                    PenaltyCase{"TheWantedCherryMissing", "CY", "CY", {{'C', 1.0f}}, false, 1},
                    PenaltyCase{"AnUnwantedCherryPlaced", "CY", "C", {{'C', 1.0f}}, true, 1},
                    PenaltyCase{"NothingWantedNothingPoured", "CH", "", {}, false, 0}),
    [](const testing::TestParamInfo<PenaltyCase>& param) { return std::string(param.param.name); });

} // namespace
