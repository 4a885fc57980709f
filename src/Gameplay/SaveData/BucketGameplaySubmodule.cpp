/*
 * Lists the save keys that belong to this bucket by registering each in the table the caller
 * passes in, after the base class has had its turn.
 */
#include "Gameplay/SaveData/BucketGameplaySubmodule.h"

namespace VLGameplay
{

void BucketGameplaySubmodule::AddKeys(VLCore::KeyBucketTable& keyBucketDict)
{
    // This override replaces the base version, so without this call whatever the base contributes
    // would be left out.
    BucketBase::AddKeys(keyBucketDict);
    // Keys are matched as text, so each must be spelled exactly as the code that reads and writes
    // the value spells it.
    RegisterKey(keyBucketDict, "simple_bank_money");
    RegisterKey(keyBucketDict, "progress_manager_level");
    RegisterKey(keyBucketDict, "progress_manager_stage");
    RegisterKey(keyBucketDict, "upgrade_manager_upgrade");
    RegisterKey(keyBucketDict, "while_away_time_stamp");
    RegisterKey(keyBucketDict, "upgrade_purchased");
    RegisterKey(keyBucketDict, "upgrade_unafford_cost");
    RegisterKey(keyBucketDict, "unlocked_items");
    RegisterKey(keyBucketDict, "skipped_items");
    RegisterKey(keyBucketDict, "current_cosmetic");
    RegisterKey(keyBucketDict, "prize_box_keys");
    RegisterKey(keyBucketDict, "prize_box_current_index");
    RegisterKey(keyBucketDict, "progress_reward_current_progress");
    RegisterKey(keyBucketDict, "seen_cosmetics");
    RegisterKey(keyBucketDict, "double_button_ignore_count");
    RegisterKey(keyBucketDict, "visits_to_prize_box_screen");
    RegisterKey(keyBucketDict, "cosmetic_unlock_index");
    RegisterKey(keyBucketDict, "visits_to_prize_box_screen_no_cosmetic");
    RegisterKey(keyBucketDict, "upgrade_afford_cost");
}

} // namespace VLGameplay
