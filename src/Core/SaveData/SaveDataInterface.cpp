/*
 * Supplies the empty default, so a delegate that overrides nothing adds no buckets.
 */
#include "Core/SaveData/SaveDataInterface.h"

namespace VLCore
{

void SaveDataInterface::CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& /*bucketsToAdd*/) {}

} // namespace VLCore
