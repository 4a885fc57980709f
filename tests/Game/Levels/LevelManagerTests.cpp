// The level manager: where a fresh install starts, how the index runs through the list and loops back, what it
// stores, what it does with a stored index that the list no longer has, and that every query answers from the
// current level.
#include "Game/Levels/GameTestSupport.h"

#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Errors.h"
#include "Engine/Base/Log.h"
#include "Game/Levels/LevelManager.h"

#include <gtest/gtest.h>

namespace
{
using namespace GameTests;
using VLCore::Vorlen;

// Checks the level manager through its public calls and through the two values it stores,
// "current_level" and "total_played_levels". Tests usually build a list of numbered levels, hand
// it to a manager, advance, and compare the live index with what Vorlen returns. The stored values
// outlive a manager, so a test writes or advances first, calls Relaunch, and then builds or asks
// for the next manager to see what it picks up. The list has to be in place before the object is
// activated, except where a test sets it late on purpose.
class LevelManagerTest : public GameSceneFixture
{
protected:
    // The manager as content builds it: its object inactive while the list is set, then activated.
    LevelManager& MakeManager(std::vector<std::shared_ptr<const Level>> levels, int loopBack = 4)
    {
        Engine::SceneObject& object = GetScene().CreateObject("LevelManager", nullptr, false);
        auto& manager = object.AddComponent<LevelManager>();
        manager.m_levels = std::move(levels);
        // The default of 4 is the same value the component has by itself, which the first test
        // pins down.
        manager.m_loopBackLevel = loopBack;
        // Activation comes last so that the manager already has its list when it first checks a
        // stored index against it.
        object.SetActive(true);
        return manager;
    }
};

TEST_F(LevelManagerTest, AFreshInstallStartsAtLevelZeroWithNothingPlayed)
{
    LevelManager& manager = MakeManager(NumberedLevels(20));
    EXPECT_EQ(manager.LevelNumber(), 0);
    EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 0);
    // The fallback is -1 because 0 is a real level index; a stored 0 would otherwise look the same
    // as no entry.
    EXPECT_EQ(Vorlen::GetInt("current_level", -1), -1) << "nothing is stored before a level is completed";
    EXPECT_EQ(LevelManager::Instance(), &manager);
    EXPECT_EQ(LevelManager::MIN_POUR_DURATION, 0.5f);
    EXPECT_EQ(LevelManager{}.m_loopBackLevel, 4);
}

// With 20 levels the indices are 0 to 19. Advances 1 to 19 give 1 to 19, advance 20 gives 4
// instead of 20, and advance 35 reaches 19 again. The last five give 4 to 8, so 40 advances cover
// two loop-backs.
TEST_F(LevelManagerTest, RunsThroughTheListThenLoopsBackAndCountsEveryCompletedLevel)
{
    LevelManager& manager = MakeManager(NumberedLevels(20));
    std::vector<int> indices;
    for (int played = 1; played <= 40; ++played)
    {
        manager.AdvanceToNextLevel();
        indices.push_back(manager.LevelNumber());
        // Counting starts at 1 because the check follows the advance. The count keeps rising when
        // the index drops from 19 to 4, so it can't be derived from the index.
        ASSERT_EQ(Vorlen::GetInt("total_played_levels", 0), played) << "also at the loop-back";
        ASSERT_EQ(Vorlen::GetInt("current_level", -1), manager.LevelNumber()) << "the index is stored at once";
    }
    std::vector<int> expected;
    for (int i = 1; i <= 19; ++i)
    {
        expected.push_back(i);
    }
    // Each full pass from 4 to 19 adds 16 entries: 19, then 35, then a pass cut short at 40.
    // Without the size check in the inner loop the third pass would run on to 51.
    for (int round = 0; expected.size() < 40; ++round)
    {
        for (int i = 4; i <= 19 && expected.size() < 40; ++i)
        {
            expected.push_back(i);
        }
    }
    EXPECT_EQ(indices, expected);
}

TEST_F(LevelManagerTest, TheNextLaunchGoesOnWhereTheLastOneStopped)
{
    MakeManager(NumberedLevels(20)).AdvanceToNextLevel();
    LevelManager::Instance()->AdvanceToNextLevel();
    LevelManager::Instance()->AdvanceToNextLevel();
    Relaunch();
    // The second manager gets an equal list but no index, so the 3 below can only come from what
    // the three advances stored.
    LevelManager& manager = MakeManager(NumberedLevels(20));
    EXPECT_EQ(manager.LevelNumber(), 3);
    EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 3);
    EXPECT_EQ(manager.NumberOfBallsInCurrentLevel(), 1) << "level 3 of the list (ball counts 1, 2, 3, 1...)";
}

TEST_F(LevelManagerTest, AStoredLevelOutsideTheListStartsFromZeroWithOneWarningAndKeepsTheCount)
{
    // A list of 20 accepts 0 to 19. The values are one far past the end, the first one past it,
    // and one below zero, so both bounds are covered.
    for (const int stored : {25, 20, -1})
    {
        Vorlen::SetInt("current_level", stored);
        Vorlen::SetInt("total_played_levels", 57);
        Relaunch();
        // The capture starts after Relaunch and before the manager is built, so it holds just the
        // lines logged while the manager takes up its list and index.
        Engine::Log::Capture capture;
        LevelManager& manager = MakeManager(NumberedLevels(20));
        EXPECT_EQ(manager.LevelNumber(), 0) << stored;
        // This has to be an ASSERT, since the next lines read element 0.
        ASSERT_EQ(capture.Lines().size(), 1u) << stored;
        EXPECT_EQ(capture.Lines()[0].level, Engine::LogLevel::Warning);
        EXPECT_EQ(capture.Lines()[0].text, "stored current_level " + std::to_string(stored) +
                                               " is outside the 20 levels; starting from level 0");
        EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 57) << "the played count is never touched";
        // Play goes on normally from the replacement index: 0 becomes 1, the bad stored value is
        // overwritten, and the count moves from 57 to 58.
        manager.AdvanceToNextLevel();
        EXPECT_EQ(manager.LevelNumber(), 1);
        EXPECT_EQ(Vorlen::GetInt("current_level", -1), 1);
        EXPECT_EQ(Vorlen::GetInt("total_played_levels", 0), 58);
    }
}

TEST_F(LevelManagerTest, AListThatArrivesAfterStartUpIsCheckedToo)
{
    Vorlen::SetInt("current_level", 7);
    Relaunch();
    LevelManager& manager = *LevelManager::Instance(); // asked for before any list was set
    // With no list there is nothing to check the index against, so the stored 7 is kept and not
    // reset.
    EXPECT_EQ(manager.LevelNumber(), 7);
    // Eight levels make 7 the last valid index, the closest case that must be left alone.
    manager.SetLevels(NumberedLevels(8), 2);
    EXPECT_EQ(manager.LevelNumber(), 7) << "still inside the list";
    // Five levels end at index 4, so 7 no longer fits and the manager falls back to 0.
    manager.SetLevels(NumberedLevels(5), 2);
    EXPECT_EQ(manager.LevelNumber(), 0);
    // Five advances from 0 give 1, 2, 3, 4 and then 2, because the end of the shorter list leads
    // to the loop-back level passed to SetLevels.
    manager.AdvanceToNextLevel();
    manager.AdvanceToNextLevel();
    manager.AdvanceToNextLevel();
    manager.AdvanceToNextLevel();
    manager.AdvanceToNextLevel();
    EXPECT_EQ(manager.LevelNumber(), 2) << "the loop-back level given with the list";
}

TEST_F(LevelManagerTest, QueriesAnswerFromTheCurrentLevelWithoutCopying)
{
    LevelRecipe recipe;
    recipe.palette = {Engine::Colour(1, 0, 0, 1), Engine::Colour(0, 1, 0, 1)};
    // The two balls differ in colour and percentage, so an answer for the wrong ball would show.
    recipe.balls = {BallRequirement{.ballSize = 1.0f, .ballColours = {{Engine::Colour(1, 0, 0, 1), 60.0f}}},
                    BallRequirement{.ballSize = 1.0f, .ballColours = {{Engine::Colour(0, 1, 0, 1), 100.0f}}}};
    recipe.offered = {MakeTopping("caramel", ToppingTypes::ToppingType::CARAMEL)};
    std::vector<std::shared_ptr<const Level>> levels = NumberedLevels(3);
    // Placed at index 1, the special level becomes current after one advance, while index 0 still
    // answers with a single ball beforehand.
    levels.insert(levels.begin() + 1, MakeLevel(recipe));
    // The vector is copied, not moved, but its shared pointers still refer to the same Level
    // objects. That keeps levels[1] usable below and makes the address comparisons meaningful.
    LevelManager& manager = MakeManager(levels, 0);
    EXPECT_EQ(manager.NumberOfBallsInCurrentLevel(), 1);
    manager.AdvanceToNextLevel();

    const Level& level = *levels[1];
    // Comparing addresses proves that a reference to the level itself comes back; an equal copy
    // would fail.
    EXPECT_EQ(&manager.CurrentLevel(), &level);
    EXPECT_EQ(manager.NumberOfBallsInCurrentLevel(), 2);
    EXPECT_EQ(&manager.GetRequiredColoursForBall(1), &level.balls[1].ballColours);
    EXPECT_EQ(manager.GetRequiredColoursForBall(0)[0].percentage, 60.0f);
    EXPECT_EQ(&manager.GetAvailableColours(), &level.availableColours);
    EXPECT_EQ(&manager.GetOfferedToppings(), &level.offeredToppings);
    EXPECT_EQ(manager.SurfaceTextureForCurrentLevel(), level.iceCreamSurfaceImage);
    EXPECT_EQ(manager.SubSurfaceTextureForCurrentLevel(), level.iceCreamSubSurfaceImage);
    EXPECT_EQ(manager.SurfaceFlavourTextureForCurrentLevel(), level.iceCreamFlavoursImage);
    EXPECT_EQ(manager.ReferenceImageForCurrentLevel(), level.referenceImage);

    // Two balls allow 0 and 1, so 2 is the first index past the end and -1 the first below the
    // start.
    EXPECT_THROW(manager.GetRequiredColoursForBall(2), Engine::OutOfRangeError);
    EXPECT_THROW(manager.GetRequiredColoursForBall(-1), Engine::OutOfRangeError);
}

TEST_F(LevelManagerTest, WithoutLevelsEveryQueryIsTheRuntimesOutOfRangeError)
{
    // An empty list is accepted when the manager is built and activated. The error comes with the
    // query, since even index 0 has no level behind it.
    LevelManager& manager = MakeManager({});
    EXPECT_THROW(manager.NumberOfBallsInCurrentLevel(), Engine::OutOfRangeError);
    EXPECT_THROW(manager.GetAvailableColours(), Engine::OutOfRangeError);
}

} // namespace
