// The list accessor: looping over the whole list or its last entries, clamping, and the persisted index in the
// buckets or straight in the player-preferences store.
#include "Gameplay/Accessor/Accessor.h"

#include "Core/SaveData/SaveDataTestSupport.h"
#include "Engine/Scene/Scene.h"

#include <gtest/gtest.h>

namespace
{

// Exercises accessors that are fetched as singletons through Instance() and configured through
// their list, public flags and save-key hooks. One subclass keeps every default, while two
// override the hooks so that the index lands in different places. A typical test sets the list
// first, then the flags, and then reads by index or through the current index. The singletons are
// shared state, so the fixture resets their registry around each test.
class Flavours : public VLGameplay::Accessor<Flavours, int>
{
};

// The key names the bucket entry and the sub-key is the extra argument needed to read it back.
// Both must match the GetInt call in the persistence test.
class BucketFlavours : public VLGameplay::Accessor<BucketFlavours, int>
{
protected:
    std::string SetIndexSaveKey() override { return "test_int"; }
    std::string SetIndexSaveSubKey() override { return "flavour"; }
    bool UseBuckets() override { return true; }
};

// UseBuckets is not overridden, so the index goes straight to the store under one joined name.
class PrefsFlavours : public VLGameplay::Accessor<PrefsFlavours, int>
{
protected:
    // The trailing underscore is part of the key: the two strings are joined with no separator,
    // giving "flavour_index".
    std::string SetIndexSaveKey() override { return "flavour_"; }
    std::string SetIndexSaveSubKey() override { return "index"; }
};

class AccessorFixture : public SaveDataTests::ManagerFixture<SaveDataTests::TestSaveDataInterface>
{
protected:
    // Clears accessors left by earlier tests, whose list, flags and index would otherwise carry
    // over. The destructor repeats it while m_scene is still alive, because members are destroyed
    // after the destructor body.
    AccessorFixture() { VLCore::SceneSingletonRegistry::ResetAllForTests(); }
    ~AccessorFixture() override { VLCore::SceneSingletonRegistry::ResetAllForTests(); }
    Engine::Scene m_scene;
};

struct GetCase
{
    bool loop;
    bool clamp;
    // -1 wraps over the whole list; a positive count wraps within that many entries at the end.
    int loopLastX;
    int index;
    int expected;
};

class AccessorGet : public AccessorFixture, public testing::WithParamInterface<GetCase>
{
};

TEST_P(AccessorGet, MapsTheIndexIntoTheList)
{
    const GetCase& c = GetParam();
    Flavours& flavours = *Flavours::Instance();
    flavours.SetList(std::vector<int>{10, 11, 12, 13, 14});
    flavours.m_loop = c.loop;
    flavours.m_clamp = c.clamp;
    flavours.m_loopLastX = c.loopLastX;
    EXPECT_EQ(flavours.Get(c.index), c.expected);
}

// With looping, index -1 gives the first entry, 10, not the last. With the last two entries
// looped, index 4 is already inside the list and stays at 14.
INSTANTIATE_TEST_SUITE_P(FiveItems, AccessorGet,
                         testing::Values(GetCase{true, false, -1, 7, 12}, // whole list: 7 -> 2
                                         GetCase{true, false, -1, 5, 10}, GetCase{true, false, -1, -1, 10},
                                         GetCase{true, false, 2, 7, 13}, // last two: 7 -> 5 -> 3
                                         GetCase{true, false, 2, 4, 14}, GetCase{false, true, -1, 7, 14},
                                         GetCase{false, false, -1, 3, 13}));

TEST_F(AccessorFixture, OutsideTheListWithoutLoopOrClampIsAnError)
{
    Flavours& flavours = *Flavours::Instance();
    flavours.SetList(std::vector<int>{1, 2});
    flavours.m_loop = false;
    // Index 2 equals the size of the list, so it is the first index past the end.
    EXPECT_THROW(flavours.Get(2), Engine::OutOfRangeError);
    flavours.m_clamp = true;
    EXPECT_THROW(flavours.Get(-1), Engine::OutOfRangeError) << "clamping only limits the top";
}

TEST_F(AccessorFixture, IndexPersistsInTheBucketsOrInThePlainStore)
{
    BucketFlavours& inBuckets = *BucketFlavours::Instance();
    // No list has been set here, so moving the index does not depend on having entries.
    inBuckets.IncrementIndex(1);
    EXPECT_EQ(inBuckets.GetIndex(0), 1) << "a fresh store gives the default 0, plus 1";
    EXPECT_EQ(VLCore::Vorlen::GetInt("test_int", -1, "flavour"), 1);

    PrefsFlavours& inStore = *PrefsFlavours::Instance();
    inStore.SetList(std::vector<int>{5, 6, 7});
    inStore.SetIndex(2);
    EXPECT_EQ(Store().GetInt("flavour_index", -1), 2) << "key and sub-key joined, outside the buckets";
    EXPECT_EQ(inStore.GetCurrent(), 7);
}

TEST_F(AccessorFixture, ListIsSharedAndEditable)
{
    Flavours& flavours = *Flavours::Instance();
    // The value 2 appears twice, so removing it shows which occurrence goes.
    auto shared = std::make_shared<std::vector<int>>(std::vector<int>{1, 2, 3, 2});
    flavours.SetList(shared);
    flavours.Remove(2);
    EXPECT_EQ(*shared, (std::vector<int>{1, 3, 2})) << "the first occurrence goes, in the caller's own list";
    flavours.Add(std::vector<int>{4, 5});
    // The list is {1, 3, 2, 4, 5} at this point; taking out 1 and 5 leaves {3, 2, 4}.
    flavours.Remove(std::vector<int>{1, 5});
    EXPECT_EQ(flavours.GetList(), (std::vector<int>{3, 2, 4}));
    flavours.SetList(std::vector<int>{});
    EXPECT_EQ(flavours.GetRandom(), 0) << "an empty list gives none";
}

} // namespace
