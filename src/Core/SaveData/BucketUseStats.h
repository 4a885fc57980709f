// Save-data bucket "BUCKET_USE_STATS": use statistics. Boot and session counters, install and session times
// (epoch milliseconds, as longs) and the install versions (text).
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLCore
{

class BucketUseStats : public BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_USE_STATS";

    void AddKeys(KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLCore
