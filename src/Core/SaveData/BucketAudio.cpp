/*
 * Claims both audio switches for this bucket; RegisterKey throws on a name already taken.
 */
#include "Core/SaveData/BucketAudio.h"

namespace VLCore
{

void BucketAudio::AddKeys(KeyBucketTable& keyBucketDict)
{
    BucketBase::AddKeys(keyBucketDict);
    RegisterKey(keyBucketDict, "MUSIC_ENABLED");
    RegisterKey(keyBucketDict, "SFX_ENABLED");
}

} // namespace VLCore
