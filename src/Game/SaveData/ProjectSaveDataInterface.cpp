/*
 * Hands two new buckets to the caller's list, which owns them from then on; entries already there
 * stay untouched.
 */
#include "Game/SaveData/ProjectSaveDataInterface.h"

#include "Game/SaveData/BucketGameplay.h"
#include "Gameplay/SaveData/BucketGameplaySubmodule.h"

void ProjectSaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<VLCore::BucketBase>>& bucketsToAdd)
{
    bucketsToAdd.push_back(std::make_unique<VLGameplay::BucketGameplaySubmodule>());
    bucketsToAdd.push_back(std::make_unique<BucketGameplay>());
}
