// The customers as the game's flow drives them, through the real template: every state the flow plays exists on
// every customer; one customer at a time; the end of a walk-in shows the reference picture at once and announces
// the start prompt half a second later; a reaction is followed by a walk-off of the same mood and one comparison
// pop-up; and a waiting customer fidgets through its idles without ever taking the place of what the game plays.
#include "CustomerTestSupport.h"

#include "Engine/Base/Random.h"
#include "Engine/Scene/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Engine;
using CustomerTests::CustomerScene;
using CustomerTests::EventTimes;

class CustomerFlow : public CustomerScene
{
};

// Joins the character's own lists to two states that are added by hand, the grab and the second
// three-star reaction. A new state that the flow plays from outside the lists must be added here
// too, or the animator check below passes without looking at it. Duplicates would do no harm,
// since each name is only looked up.
std::vector<std::string> EveryFlowState(const Character& character)
{
    std::vector<std::string> names(character.m_walkInAnims.begin(), character.m_walkInAnims.end());
    names.insert(names.end(), character.m_reactionAnims.begin(), character.m_reactionAnims.end());
    names.insert(names.end(), character.m_walkOutAnims1.begin(), character.m_walkOutAnims1.end());
    names.insert(names.end(), character.m_walkOutAnims2.begin(), character.m_walkOutAnims2.end());
    names.insert(names.end(), character.m_idleAnims.begin(), character.m_idleAnims.end());
    names.push_back(Character::ANIM_CUSTOMER_GRABICECREAM_01);
    names.push_back(Character::ANIM_CUSTOMER_3STAR_02);
    return names;
}

TEST_F(CustomerFlow, TheTemplateIsRegisteredWithTwoMenAndTwoWomen)
{
    // Compares addresses: loading by path must give back the very template object the scene holds,
    // not an equal copy.
    EXPECT_EQ(Resources::Load(Content::CHARACTER_TEMPLATE_PATH), m_template.get());
    ASSERT_GE(CustomerCount(), 4);
    int men = 0;
    int women = 0;
    for (const Ref<Character>& character : Manager().m_characters)
    {
        // An assert rather than an expect, because the lines below go through the reference.
        ASSERT_FALSE(character.IsNone());
        (character->GetGender() == Character::Gender::MALE ? men : women) += 1;
        EXPECT_NE(character->ConeContainer(), nullptr);
        ASSERT_NE(character->PrototypeCone(), nullptr);
        EXPECT_TRUE(character->PrototypeCone()->IsChildOf(*character->ConeContainer())) << "under the hand's node";
    }
    EXPECT_GE(men, 2);
    EXPECT_GE(women, 2);
}

TEST_F(CustomerFlow, EveryStateTheFlowNamesIsOnEveryCustomersAnimator)
{
    for (int i = 0; i < CustomerCount(); ++i)
    {
        Character& character = Choose(i);
        SCOPED_TRACE(character.GetSceneObject().Name());
        ASSERT_NE(character.Animator(), nullptr) << "the animator is taken at creation";
        const AnimationController* controller = character.Animator()->GetAnimator();
        ASSERT_NE(controller, nullptr);
        for (const std::string& name : EveryFlowState(character))
        {
            EXPECT_TRUE(character.Animator()->HasAnimationStateWithName(name)) << name;
            // Stops the test here when the state is absent, since the next line dereferences what
            // the lookup finds.
            ASSERT_TRUE(controller->HasState(name)) << name;
            // A state with an empty clip would pass both lookups above, so the length is checked
            // as well.
            EXPECT_GT(controller->FindState(name)->clip->Length(), 0.0f) << name;
        }
    }
}

// Creates a customer under 24 fixed seeds and, after each, compares every customer's active flag
// with the current index. This catches both a previous customer left on and a new one not switched
// on.
TEST_F(CustomerFlow, OnlyTheChosenCustomerIsActive)
{
    std::set<int> chosen;
    for (int seed = 1; seed <= 24; ++seed)
    {
        Random::Seed(static_cast<std::uint64_t>(seed));
        Manager().CreateNewCharacter();
        const int current = CharacterManager::m_currentCharacter;
        ASSERT_GE(current, 0);
        ASSERT_LT(current, CustomerCount());
        chosen.insert(current);
        for (int i = 0; i < CustomerCount(); ++i)
        {
            EXPECT_EQ(Manager().m_characters[static_cast<size_t>(i)]->GetSceneObject().IsActiveSelf(), i == current);
        }
    }
    // The seeds are fixed, so a failure here repeats from run to run. With more customers, or a
    // change in how random numbers are drawn, 24 seeds may no longer reach everyone.
    EXPECT_EQ(static_cast<int>(chosen.size()), CustomerCount()) << "every customer comes in time";
}

TEST_F(CustomerFlow, TheWalkInShowsThePictureAtItsEndAndThePromptHalfASecondLater)
{
    std::set<std::string> seen;
    // Stops as soon as four different walk-ins have been checked; 40 seeds is only the upper
    // limit.
    for (int seed = 1; seed <= 40 && seen.size() < 4; ++seed)
    {
        Random::Seed(static_cast<std::uint64_t>(seed));
        Manager().CreateNewCharacter();
        // The previous pass leaves the picture showing. Without hiding it, the wait below would
        // end at once and measure nothing.
        m_panel->SetActive(false);
        m_scene.StepFrame();
        EventTimes prompts(GameplayEvents::ShowTapToStart, m_scene);
        const float start = Now();
        Manager().WalkIn();
        m_scene.StepFrame();
        const std::string intro = Current().Animator()->GetAnimator()->CurrentStateName();
        // The insert reports false for a walk-in already checked. That pass is dropped part-way
        // and the next seed creates a customer afresh.
        if (!seen.insert(intro).second)
        {
            continue;
        }
        SCOPED_TRACE(Current().GetSceneObject().Name() + " " + intro);
        const float length = Current().Animator()->GetAnimator()->CurrentClipLength();
        EXPECT_GE(length, 1.5f);
        EXPECT_LE(length, 2.5f);

        ASSERT_TRUE(StepUntil([&] { return m_panel->IsActiveSelf(); }, 4.0f)) << "the picture is shown";
        const float shown = Now();
        EXPECT_GE(shown - start, length - 1e-3f) << "not before the walk-in has ended";
        // Allows two and a half frames at 60 per second, about 0.042 s: a walk-in of 2 s must show
        // the picture between 1.999 s and 2.042 s after its start.
        EXPECT_LE(shown - start, length + 2.5f / 60.0f) << "in the frame the walk-in ends";
        EXPECT_EQ(prompts.Count(), 0);

        ASSERT_TRUE(StepUntil([&] { return prompts.Count() > 0; }, 2.0f));
        // The tolerance is far smaller than a frame, so a prompt one frame early or late fails.
        EXPECT_NEAR(prompts.Times().front() - shown, Character::PRESS_START_DELAY, 1e-4f);
        // Runs on for another 60 frames so that a second prompt would be counted.
        m_scene.StepFrames(60);
        EXPECT_EQ(prompts.Count(), 1);
    }
    EXPECT_EQ(seen.size(), 4u) << "all four walk-ins were played";
}

// One row of the table below: the stars handed to the manager, the reaction they must bring, and
// the two walk-offs of which either is accepted.
struct Verdict
{
    int stars;
    const char* reaction;
    const char* walkOff1;
    const char* walkOff2;
};

TEST_F(CustomerFlow, AReactionIsFollowedByAWalkOffOfItsMoodAndOneComparisonPopUp)
{
    const Verdict verdicts[] = {
        {1, Character::ANIM_CUSTOMER_1STAR, Character::ANIM_CUSTOMER_OUTRO_SAD_01,
         Character::ANIM_CUSTOMER_OUTRO_SAD_02},
        {2, Character::ANIM_CUSTOMER_2STAR, Character::ANIM_CUSTOMER_OUTRO_2STAR_01,
         Character::ANIM_CUSTOMER_OUTRO_2STAR_02},
        {3, Character::ANIM_CUSTOMER_3STAR, Character::ANIM_CUSTOMER_OUTRO_3STAR_01,
         Character::ANIM_CUSTOMER_OUTRO_3STAR_02},
    };
    int round = 0;
    for (const Verdict& verdict : verdicts)
    {
        // The round number runs on across verdicts, from 0 to 5, and picks both seed and customer.
        // With four customers they come in the order 0, 1, 2, 3, 0, 1, so both runs of a verdict
        // use different customers.
        for (int run = 0; run < 2; ++run, ++round)
        {
            Random::Seed(static_cast<std::uint64_t>(100 + round));
            Character& character = Choose(round % CustomerCount());
            SCOPED_TRACE(character.GetSceneObject().Name() + " " + std::to_string(verdict.stars) + " stars");
            EventTimes popUps(GameplayEvents::ShowComparisonPopup, m_scene);
            // What this customer played last time round, until the reaction shows.
            const std::string before = character.Animator()->GetCurrentAnim();
            Manager().PlayReaction(verdict.stars);
            std::vector<std::string> played;
            // Samples the state name each frame until the pop-up, keeping only changes: frames
            // reading old, old, reaction, reaction, walk-off give two entries. The result of the
            // wait is not tested here; if ten seconds pass with no pop-up, the count further down
            // fails.
            StepUntil(
                [&]
                {
                    const std::string now = character.Animator()->GetCurrentAnim();
                    // Only holds until something has been recorded; after that, a return to the
                    // earlier state would be listed and break the count of two.
                    if (played.empty() && now == before)
                    {
                        return false;
                    }
                    if (!now.empty() && (played.empty() || played.back() != now))
                    {
                        played.push_back(now);
                    }
                    return popUps.Count() > 0;
                },
                10.0f);
            // Must stop the test on a mismatch, because both entries are indexed below.
            ASSERT_EQ(played.size(), 2u) << "the reaction, then one walk-off";
            EXPECT_EQ(played[0], verdict.reaction);
            EXPECT_TRUE(played[1] == verdict.walkOff1 || played[1] == verdict.walkOff2) << played[1];
            EXPECT_TRUE(character.Animator()->HasActiveAnimFinished()) << "sent when the walk-off has ended";
            // Two more seconds at 60 frames each, in which a repeated pop-up or a returning idle
            // would show.
            m_scene.StepFrames(120);
            EXPECT_EQ(popUps.Count(), 1);
            EXPECT_EQ(character.Animator()->GetCurrentAnim(), played[1]) << "no idle after walking off";
        }
    }
}

TEST_F(CustomerFlow, AWaitingCustomerIdlesUntilTheGrab)
{
    Choose(0);
    Manager().WalkIn();
    const std::vector<std::string> idles(Current().m_idleAnims.begin(), Current().m_idleAnims.end());
    std::set<std::string> idled;
    // Fourteen seconds at 60 frames each, walk-in included; frames whose state is not an idle are
    // simply passed over.
    for (int frame = 0; frame < 60 * 14; ++frame)
    {
        m_scene.StepFrame();
        const std::string now = Current().Animator()->GetCurrentAnim();
        if (std::find(idles.begin(), idles.end(), now) != idles.end())
        {
            idled.insert(now);
        }
    }
    EXPECT_GE(idled.size(), 3u) << "it moves on from one idle to another";

    // The grab replaces the idle and is not replaced by one: it plays to its end and stays there.
    Current().PlayGrabConeAnim();
    // Taken before the wait, so the final check looks at the customer who made the grab.
    const Character* character = &Current();
    // The grab's event hands the cone over, which needs a scene animator and a cone: none here, so the hand-over
    // is left out by starting the grab past its event.
    Current().Animator()->GetAnimator()->Play(Character::ANIM_CUSTOMER_GRABICECREAM_01, 0, 0.5f);
    // Four seconds in which an idle still due from the waiting would have time to cut in.
    m_scene.StepFrames(4 * 60);
    EXPECT_EQ(character->Animator()->GetCurrentAnim(), Character::ANIM_CUSTOMER_GRABICECREAM_01);
}

} // namespace
