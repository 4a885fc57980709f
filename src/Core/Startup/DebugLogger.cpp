/*
 * Keeps the channel switches in one process-wide list and puts each line's channel name in front
 * before handing it to the engine log. Every lookup and change goes through that list, so
 * Initialise has to run first: until then no channel is known, switches cannot be set and all
 * lines are written. Asset switches are applied one by one on top of the current state, while
 * saved switches replace the state of every channel, so the saved ones must be applied last to
 * win.
 */
#include "Core/Startup/DebugLogger.h"

#include "Core/SaveData/SaveDataManager.h"
#include "Core/Startup/DebugSettings.h"
#include "Engine/Base/Log.h"

#include <algorithm>
#include <utility>

namespace VLCore
{

namespace
{

struct ChannelState
{
    std::string name;
    bool enabled = true;
};

std::vector<ChannelState>& States()
{
    static std::vector<ChannelState> states;
    return states;
}

// The pointer goes into the vector's storage, so it must not be held across Initialise, which
// clears and refills the list.
ChannelState* Find(std::string_view channel)
{
    auto& states = States();
    const auto found =
        std::find_if(states.begin(), states.end(), [&](const ChannelState& state) { return state.name == channel; });
    return found != states.end() ? &*found : nullptr;
}

std::string Line(std::string_view channel, std::string_view text)
{
    return fmt::format("[{}] {}", channel, text);
}

} // namespace

const std::vector<std::string>& DebugLogger::ProjectChannels()
{
    static const std::vector<std::string> channels{"Core",  "SaveData", "Audio",   "Haptics",   "UI",
                                                   "Input", "Network",  "Startup", "Analytics", "Gameplay"};
    return channels;
}

void DebugLogger::Initialise(std::vector<std::string> channels)
{
    auto& states = States();
    states.clear();
    for (std::string& channel : channels)
    {
        // A repeated name is dropped and the first position kept: "UI", "Audio", "UI" gives two
        // channels. The lookup has to come before the move, which empties the name.
        if (Find(channel) == nullptr)
        {
            states.push_back({.name = std::move(channel), .enabled = true});
        }
    }
}

void DebugLogger::ApplySettings(const DebugSettings& settings)
{
    for (const DebugChannelSwitch& channelSwitch : settings.channelSwitches)
    {
        // When the asset names a channel twice, the later entry wins.
        SetChannelEnabled(channelSwitch.channel, channelSwitch.enabled);
    }
}

const std::vector<std::string>& DebugLogger::Channels()
{
    static std::vector<std::string> names;
    // The returned list is shared and rebuilt here, so a caller that needs an earlier result must
    // copy it.
    names.clear();
    for (const ChannelState& state : States())
    {
        names.push_back(state.name);
    }
    return names;
}

bool DebugLogger::IsChannelEnabled(std::string_view channel)
{
    const ChannelState* state = Find(channel);
    return state == nullptr || state->enabled;
}

bool DebugLogger::SetChannelEnabled(std::string_view channel, bool enabled)
{
    ChannelState* state = Find(channel);
    if (state == nullptr)
    {
        return false;
    }
    state->enabled = enabled;
    return true;
}

void DebugLogger::Log(std::string_view channel, std::string_view text)
{
    if (IsChannelEnabled(channel))
    {
        Engine::Log::Info(Line(channel, text));
    }
}

void DebugLogger::LogWarning(std::string_view channel, std::string_view text)
{
    Engine::Log::Warning(Line(channel, text));
}

void DebugLogger::LogError(std::string_view channel, std::string_view text)
{
    Engine::Log::Error(Line(channel, text));
}

void DebugLogger::ApplySavedSwitches(const SaveDataManager& saveDataManager)
{
    if (saveDataManager.GetString(SAVED_SWITCHES_KEY, "", "").empty())
    {
        return; // nothing stored: the asset's switches stand
    }
    const std::vector<std::string> switchedOff = saveDataManager.GetList<std::string>(SAVED_SWITCHES_KEY, "");
    for (ChannelState& state : States())
    {
        // Channels missing from the stored list are switched on, even if the asset had them off:
        // with "UI" stored and "Audio" off in the asset, "Audio" comes back on and "UI" goes off.
        state.enabled = std::find(switchedOff.begin(), switchedOff.end(), state.name) == switchedOff.end();
    }
}

void DebugLogger::SaveSwitches(SaveDataManager& saveDataManager)
{
    std::vector<std::string> switchedOff;
    for (const ChannelState& state : States())
    {
        if (!state.enabled)
        {
            switchedOff.push_back(state.name);
        }
    }
    saveDataManager.SetList<std::string>(SAVED_SWITCHES_KEY, "", switchedOff);
}

} // namespace VLCore
