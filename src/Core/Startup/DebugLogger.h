// The framework's debug logger: lines on named channels ("Audio", "SaveData", ...), each of which can be switched
// off, over the engine's debug log. A line on a channel that is off is dropped; a channel the logger was not
// given is always written, so a line is never lost to a misspelt name. Warnings and errors are written whatever
// the switches say.
//
// The switches come from the debug-settings asset at start-up; a debug menu can keep its own choice in the save
// data ("debugger_settings" in "BUCKET_DEBUG": the channels switched off), which then wins once save data is there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace VLCore
{

class DebugSettings;
class SaveDataManager;

class DebugLogger
{
public:
    DebugLogger() = delete;

    static constexpr const char* SAVED_SWITCHES_KEY = "debugger_settings";

    // The project's logging channels.
    static const std::vector<std::string>& ProjectChannels();

    // Starts over with these channels, all switched on.
    static void Initialise(std::vector<std::string> channels);
    // Each switch of the asset, in order (channels the logger does not know are ignored).
    static void ApplySettings(const DebugSettings& settings);

    static const std::vector<std::string>& Channels();
    // False exactly for a known channel that is switched off.
    static bool IsChannelEnabled(std::string_view channel);
    // False for a channel the logger does not know.
    static bool SetChannelEnabled(std::string_view channel, bool enabled);

    static void Log(std::string_view channel, std::string_view text);
    static void LogWarning(std::string_view channel, std::string_view text);
    static void LogError(std::string_view channel, std::string_view text);

    // The switches a debug menu stored, when it stored any; and storing the current ones (in memory, written at
    // the next save point).
    static void ApplySavedSwitches(const SaveDataManager& saveDataManager);
    static void SaveSwitches(SaveDataManager& saveDataManager);
};

} // namespace VLCore
