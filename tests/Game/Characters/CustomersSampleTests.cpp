// The customers sample runs headless as `scoops --sample customers` does: the first customer walks in, takes the
// cone, reacts and walks off within the 900 frames its pictures are taken over, and the next one comes in turn
// from a fresh customer manager.
#include "CustomerTestSupport.h"

#include "samples/Sample.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using CustomerTests::EventTimes;

class CustomersSample : public SceneTests::QuietScene
{
};

TEST_F(CustomersSample, OneCustomerAfterAnotherWithinItsPictures)
{
    const Samples::Sample* sample = Samples::Find("customers");
    ASSERT_NE(sample, nullptr);
    sample->build(m_scene);
    EventTimes walkedOff(GameplayEvents::ShowComparisonPopup, m_scene);
    EventTimes prompts(GameplayEvents::ShowTapToStart, m_scene);
    std::set<std::string> seen;
    for (int frame = 0; frame < 900; ++frame)
    {
        m_scene.StepFrame();
        if (const Character* current = CharacterManager::Instance()->CurrentCharacter(); current != nullptr)
        {
            seen.insert(current->GetSceneObject().Name());
        }
    }
    EXPECT_EQ(walkedOff.Count(), 1);
    EXPECT_GE(prompts.Count(), 1);
    EXPECT_EQ(seen.size(), 2u) << "the second customer is on its way in";
}

} // namespace
