/*
 * Shares one canceller among all components; OnDestroy calls it for each recorded key, in the
 * order added, then forgets the keys.
 */
#include "Core/Singletons/BaseBehaviour.h"

namespace VLCore
{

namespace
{
BaseBehaviour::ImageRequestCanceller& Canceller()
{
    static BaseBehaviour::ImageRequestCanceller canceller;
    return canceller;
}
} // namespace

void BaseBehaviour::OnDestroy()
{
    // Calling an empty std::function would throw, so without a canceller the keys are only
    // dropped.
    if (Canceller())
    {
        for (const std::string& key : m_imageRequests)
        {
            Canceller()(key);
        }
    }
    m_imageRequests.clear();
}

void BaseBehaviour::AddImageRequest(std::string cancelKey)
{
    m_imageRequests.push_back(std::move(cancelKey));
}

void BaseBehaviour::SetImageRequestCanceller(ImageRequestCanceller canceller)
{
    Canceller() = std::move(canceller);
}

} // namespace VLCore
