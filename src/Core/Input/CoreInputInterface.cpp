/*
 * Moves the template list out of the by-value settings, so construction adds no further copy of
 * it.
 */
#include "Core/Input/CoreInputInterface.h"

#include <utility>

namespace VLCore
{

CoreInputInterface::CoreInputInterface(Settings settings)
    : m_maxFingerCount(settings.maxFingerCount), m_stopInputDuringAds(settings.stopInputDuringAds),
      m_popUpsToStopInput(std::move(settings.popUpsToStopInput))
{
}

} // namespace VLCore
