// Save-data bucket "BUCKET_DEVICE": the device's identity ("vendor_id"), kept by the device-settings service.
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLCore
{

class BucketDevice : public BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_DEVICE";

    void AddKeys(KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLCore
