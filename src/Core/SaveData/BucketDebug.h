// Save-data bucket "BUCKET_DEBUG": the debug logger's settings.
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLCore
{

class BucketDebug : public BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_DEBUG";

    void AddKeys(KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLCore
