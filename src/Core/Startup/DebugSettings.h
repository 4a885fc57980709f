// The debug-settings data asset: per logging channel of the debug logger, whether its lines are written. A channel
// the asset does not name keeps its switch as it is.
#pragma once

#include <string>
#include <vector>

namespace VLCore
{

struct DebugChannelSwitch
{
    std::string channel;
    bool enabled = true;
};

class DebugSettings
{
public:
    std::vector<DebugChannelSwitch> channelSwitches;
};

} // namespace VLCore
