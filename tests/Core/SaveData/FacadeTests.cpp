// The facades: Vorlen before the start-up sequence published the services, CoreAccess and the other access
// objects answering for missing services, Cantrel keeping the first services it was given, IncrementAndSetInt,
// and the player-preferences helpers outside the buckets.
#include "Core/SaveData/SaveDataTestSupport.h"

#include "Core/SaveData/PlayerPrefsExtension.h"
#include "Core/SaveData/Vorlen.h"
#include "Engine/Base/Errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace SaveDataTests;
using VLCore::Cantrel;
using VLCore::PlayerPrefsExtension;
using VLCore::Vorlen;

// Cantrel's services are static, so they are cleared before each test, in case another suite left
// some, and again after it, because several tests publish objects that live on their own stack.
class FacadeTest : public testing::Test
{
protected:
    void SetUp() override { Cantrel::Shutdown(); }
    void TearDown() override { Cantrel::Shutdown(); }
};

TEST_F(FacadeTest, VorlenBeforeTheServicesExistRaisesNullReference)
{
    EXPECT_EQ(Cantrel::Core(), nullptr);
    EXPECT_EQ(Cantrel::Audio(), nullptr);
    EXPECT_EQ(Cantrel::Haptics(), nullptr);
    // Vorlen forwards to Cantrel's access objects, which do not exist yet, so reads, writes, audio
    // and haptics all raise the same error. The defaults passed in are not used as a fallback.
    EXPECT_THROW(Vorlen::GetInt("current_level", 0), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::SetInt("current_level", 1), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::GetList<int>("unlocked_items"), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::Save(), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::CheckCanPlay(), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::StopSFX(2), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::SetChannelVolume(2, 0.5f), Engine::NullReferenceError);
    EXPECT_THROW(Vorlen::TriggerHaptics(3), Engine::NullReferenceError);
    // The exception among these calls: it does nothing harmful even before any service is
    // published.
    EXPECT_NO_THROW(Vorlen::IncreaseRewardAdOfferedCount());
}

TEST_F(FacadeTest, AccessObjectsAnswerForMissingServices)
{
    // Passing only nulls still creates the access objects. That is the difference from the test
    // above: calls now reach an object that answers for the missing service instead of raising.
    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Cantrel::InitialiseAudioCantrel(nullptr);
    Cantrel::InitialiseHapticsCantrel(nullptr);

    // No save-data manager: defaults, and writes do nothing.
    EXPECT_EQ(Vorlen::GetInt("current_level", 4), 4);
    EXPECT_NO_THROW(Vorlen::SetInt("current_level", 1));
    // Still the caller's default of 4, so the write of 1 was dropped and not held for later.
    EXPECT_EQ(Vorlen::GetInt("current_level", 4), 4);
    EXPECT_EQ(Vorlen::GetString("k", "d"), "d");
    EXPECT_TRUE(Vorlen::GetList<int>("k").empty());
    EXPECT_NO_THROW(Vorlen::DeleteKey("k"));
    EXPECT_NO_THROW(Vorlen::Save());

    VLCore::CoreAccess& core = *Cantrel::Core();
    EXPECT_FALSE(core.GetMouseButtonDown(0));
    EXPECT_FALSE(core.GetMouseButtonUp(0));
    EXPECT_FALSE(core.GetMouseButton(0));
    EXPECT_EQ(core.GetCanvas(), nullptr);
    EXPECT_EQ(core.GetUseStats(), nullptr);
    EXPECT_EQ(core.DeviceGetLanguageCode(), "");
    // Without a service to ask, the answer is that play is allowed, unlike the input, audio and
    // haptics queries here, which answer false.
    EXPECT_TRUE(Vorlen::CheckCanPlay());
    EXPECT_FALSE(Vorlen::IsInAirplaneMode());
    EXPECT_NO_THROW(Vorlen::ShowPopUpInfo());
    EXPECT_NO_THROW(core.CreateLocalPushNotification(1000, "t", "b", "k"));

    EXPECT_FALSE(Cantrel::Audio()->GetSFXEnabled());
    EXPECT_EQ(Cantrel::Audio()->GetAudioSoundList(), nullptr);
    EXPECT_NO_THROW(Vorlen::StopSFX(2));
    EXPECT_NO_THROW(Vorlen::TriggerHaptics(3));
    EXPECT_FALSE(Cantrel::Haptics()->GetSupported());
}

// Three calls show the rule: the first makes the access object with empty fields, the second fills
// the empty manager field, and the third finds it taken and changes nothing.
TEST_F(FacadeTest, CantrelKeepsTheFirstServicesAndFillsOnlyEmptyFields)
{
    auto store = Engine::PlayerPreferences::InMemory();
    VLCore::SaveDataManager first(*store);
    VLCore::SaveDataManager second(*store);
    TestSaveDataInterface delegate;
    first.Initialise(&delegate);
    second.Initialise(&delegate);

    Cantrel::InitialiseCoreCantrel(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Kept to show that the later calls fill this same object, so a pointer obtained early stays
    // valid and sees services that arrive afterwards.
    VLCore::CoreAccess* core = Cantrel::Core();
    Cantrel::InitialiseCoreCantrel(&first, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    Cantrel::InitialiseCoreCantrel(&second, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(Cantrel::Core(), core) << "the access object is made once";
    EXPECT_EQ(core->GetSaveDataManager(), &first);
    Vorlen::SetInt("test_int", 5);
    EXPECT_EQ(first.GetInt("test_int", "", 0), 5);
    // Both managers sit on the same store, yet the second still answers its default: the value
    // went to the first manager and is not visible through the other.
    EXPECT_EQ(second.GetInt("test_int", "", 0), 0);
}

TEST_F(FacadeTest, IncrementAndSetIntStoresTheSum)
{
    auto store = Engine::PlayerPreferences::InMemory();
    VLCore::SaveDataManager manager(*store);
    TestSaveDataInterface delegate;
    manager.Initialise(&delegate);
    Cantrel::InitialiseCoreCantrel(&manager, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    EXPECT_EQ(Vorlen::IncrementAndSetInt("test_int", "", 1), 1);
    EXPECT_EQ(Vorlen::GetInt("test_int", 0), 1);
    // Adds to the stored 1 and returns the new sum, 5, not the earlier value.
    EXPECT_EQ(Vorlen::IncrementAndSetInt("test_int", "", 4), 5);
    EXPECT_EQ(Vorlen::IncrementAndSetInt("test_sub", "A", -2), -2);
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0, "A"), -2);
    // The -2 was stored under sub-key "A", so the same key without it still reads its default.
    EXPECT_EQ(Vorlen::GetInt("test_sub", 0), 0);
    Vorlen::SetInt("test_int", std::numeric_limits<std::int32_t>::max());
    // The sum wraps around as 32-bit arithmetic: 2147483647 + 1 becomes -2147483648, with no error
    // and no clamping.
    EXPECT_EQ(Vorlen::IncrementAndSetInt("test_int", "", 1), std::numeric_limits<std::int32_t>::min());
    // A manager is present here, so this error comes from the unregistered key and not from a
    // missing service.
    EXPECT_THROW(Vorlen::IncrementAndSetInt("not_registered", "", 1), Engine::NullReferenceError);
}

TEST(PlayerPrefsExtension, LongsAsTextAndBoolsAsOneOrZeroStraightOnTheStore)
{
    auto store = Engine::PlayerPreferences::InMemory();
    EXPECT_EQ(PlayerPrefsExtension::GetLong(*store, "l", 7), 7);
    // The smallest 64-bit value has no positive counterpart, so it catches a conversion that
    // negates or goes through a narrower type.
    PlayerPrefsExtension::SetLong(*store, "l", std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store->GetString("l"), "-9223372036854775808");
    EXPECT_EQ(PlayerPrefsExtension::GetLong(*store, "l", 7), std::numeric_limits<std::int64_t>::min());
    store->SetString("l", "");
    EXPECT_EQ(PlayerPrefsExtension::GetLong(*store, "l", 7), 7);
    store->SetString("l", "12x");
    // Text that is present but is not a whole number reads as 0, not as the digits in front and
    // not as the caller's default of 7.
    EXPECT_EQ(PlayerPrefsExtension::GetLong(*store, "l", 7), 0);

    EXPECT_TRUE(PlayerPrefsExtension::GetBool(*store, "b", true));
    EXPECT_FALSE(PlayerPrefsExtension::GetBool(*store, "b", false));
    PlayerPrefsExtension::SetBool(*store, "b", true);
    EXPECT_EQ(store->GetInt("b"), 1);
    EXPECT_TRUE(PlayerPrefsExtension::GetBool(*store, "b", false));
    store->SetInt("b", 2);
    // Only a stored 1 counts as true. A stored 2 is false even though the default is true, because
    // the default applies when the key is absent.
    EXPECT_FALSE(PlayerPrefsExtension::GetBool(*store, "b", true));
}

} // namespace
