// The framework's component base. It remembers the cancel keys of the web-image downloads a component started, so
// that they are aborted when the component goes.
#pragma once

#include "Engine/Scene/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace VLCore
{

class BaseBehaviour : public Engine::Component
{
public:
    // Aborts every unfinished download registered under this component's cancel keys. Subclasses that handle their
    // own destruction call this first.
    void OnDestroy() override;

    // Records a cancel key of a download this component started.
    void AddImageRequest(std::string cancelKey);
    const std::vector<std::string>& ImageRequests() const { return m_imageRequests; }

    // The framework's web-image service, when one exists: aborts and forgets the downloads under a cancel key.
    using ImageRequestCanceller = std::function<void(const std::string& cancelKey)>;
    static void SetImageRequestCanceller(ImageRequestCanceller canceller);

private:
    std::vector<std::string> m_imageRequests;
};

} // namespace VLCore
