// Save-data bucket "BUCKET_HAPTIC_MANAGER": the haptics service's on/off switch (a bool, on by default).
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLCore
{

class BucketHaptic : public BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";

    void AddKeys(KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLCore
