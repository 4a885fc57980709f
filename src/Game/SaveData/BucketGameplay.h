// Save-data bucket "BUCKET_GAMEPLAY": the game's own progress, the current level and the number of levels played
// (ints).
#pragma once

#include "Core/SaveData/BucketBase.h"

class BucketGameplay : public VLCore::BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAY";

    void AddKeys(VLCore::KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};
