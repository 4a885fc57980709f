/*
 * Claims the debug settings key, after whatever the base class registers.
 */
#include "Core/SaveData/BucketDebug.h"

namespace VLCore
{

void BucketDebug::AddKeys(KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "debugger_settings");
}

} // namespace VLCore
