// The scene's save-data delegate: the component the start-up sequence hands to the save-data manager, through
// which a project adds its own buckets after the framework's.
#pragma once

#include "Core/SaveData/BucketBase.h"
#include "Engine/Scene/Component.h"

#include <memory>
#include <vector>

namespace VLCore
{

class SaveDataInterface : public Engine::Component
{
public:
    // Appends the project's buckets, in the order they are to be created. The framework's own interface adds none.
    virtual void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd);
};

} // namespace VLCore
