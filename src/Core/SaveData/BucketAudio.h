// Save-data bucket "Audio": the audio service's two switches, music and sound effects (bools, on by default).
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLCore
{

class BucketAudio : public BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "Audio";

    void AddKeys(KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLCore
