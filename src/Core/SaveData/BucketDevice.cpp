/*
 * Maps one key to this bucket; a second claim throws.
 */
#include "Core/SaveData/BucketDevice.h"

namespace VLCore
{

void BucketDevice::AddKeys(KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "vendor_id");
}

} // namespace VLCore
