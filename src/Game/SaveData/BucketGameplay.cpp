/*
 * Registers the base bucket's keys first, then the two progress keys.
 */
#include "Game/SaveData/BucketGameplay.h"

void BucketGameplay::AddKeys(VLCore::KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "current_level");
    RegisterKey(keyBucketDict, "total_played_levels");
}
