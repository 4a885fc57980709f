// What the game's parts reach through the framework's facades, for the samples that show them outside the game:
// vibration that goes nowhere, and (unless a sample brings its own) no save data, sound or pop-ups.
#pragma once

namespace VLCore
{
class SaveDataManager;
}

namespace Samples
{

// Publishes the sandbox's services through the facades; `saveData` may be none.
void UseSandboxServices(VLCore::SaveDataManager* saveData = nullptr);

} // namespace Samples
