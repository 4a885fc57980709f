/*
 * Claims eleven statistics keys, one call each. A duplicate throws at its own line, leaving the
 * keys before it in the shared table. A new statistic needs a line here before the table can lead
 * to this bucket.
 */
#include "Core/SaveData/BucketUseStats.h"

namespace VLCore
{

void BucketUseStats::AddKeys(KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "stats_session_count");
    RegisterKey(keyBucketDict, "stats_boot_count");
    RegisterKey(keyBucketDict, "stats_install_time");
    RegisterKey(keyBucketDict, "stats_session_count_this_version");
    RegisterKey(keyBucketDict, "stats_boot_count_this_version");
    RegisterKey(keyBucketDict, "stats_session_finished_time_stamp");
    RegisterKey(keyBucketDict, "accumulative_session_time");
    RegisterKey(keyBucketDict, "total_number_of_plays");
    RegisterKey(keyBucketDict, "interstitials_watched");
    RegisterKey(keyBucketDict, "current_install_version");
    RegisterKey(keyBucketDict, "original_install_version");
}

} // namespace VLCore
