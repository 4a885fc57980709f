/*
 * Ties the haptics switch to this bucket in the shared key table.
 */
#include "Core/SaveData/BucketHaptic.h"

namespace VLCore
{

void BucketHaptic::AddKeys(KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "haptic_enabled");
}

} // namespace VLCore
