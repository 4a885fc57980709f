// Save-data bucket "BUCKET_GAMEPLAYSUBMODULE": the gameplay library's modules. The bank, upgrades and their
// affordability counters, offline earnings, stage progress, the cosmetics ledger and the reward boxes.
#pragma once

#include "Core/SaveData/BucketBase.h"

namespace VLGameplay
{

class BucketGameplaySubmodule : public VLCore::BucketBase
{
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAYSUBMODULE";

    void AddKeys(VLCore::KeyBucketTable& keyBucketDict) override;
    std::string GetBucketKey() const override { return std::string(BUCKET_KEY); }
};

} // namespace VLGameplay
