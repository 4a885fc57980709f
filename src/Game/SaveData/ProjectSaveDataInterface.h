// The game's save-data delegate: adds the gameplay library's bucket and then the game's own after the framework's.
#pragma once

#include "Core/SaveData/SaveDataInterface.h"

class ProjectSaveDataInterface : public VLCore::SaveDataInterface
{
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<VLCore::BucketBase>>& bucketsToAdd) override;
};
