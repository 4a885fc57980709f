// The device's settings as the framework asks for them: the language and region the player chose for the system,
// whether the game holds the storage permission, and the installation's vendor id ("vendor_id" in
// "BUCKET_DEVICE": a random identity made once, kept on the device, sent nowhere).
//
// On the desktop the language and region come from the locale variables (LC_ALL, LC_MESSAGES, LANG), and every
// permission counts as held unless the program gives another permission query.
#pragma once

#include "Core/Singletons/BaseBehaviour.h"

#include <functional>
#include <string>
#include <string_view>

namespace VLCore
{

class SaveDataManager;

class DeviceSettingsManager : public BaseBehaviour
{
public:
    static constexpr const char* STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* VENDOR_ID_KEY = "vendor_id";
    static constexpr const char* DEFAULT_LANGUAGE = "en";

    struct Settings
    {
        // Whether the operating system granted a permission; none: every permission is held (the desktop).
        std::function<bool(std::string_view permission)> hasPermission;
    };

    DeviceSettingsManager() = default;
    explicit DeviceSettingsManager(Settings settings);

    // Makes the vendor id on the first start. The manager is borrowed and outlives this component.
    void Initialise(SaveDataManager* saveDataManager);

    // Two lower-case letters ("en"); DEFAULT_LANGUAGE when the system does not say.
    std::string GetLanguageCode() const;
    // Upper-case letters ("GB"); "" when the system does not say.
    std::string GetRegion() const;
    bool HasPermission(std::string_view permission) const;
    bool HasStoragePermission() const { return HasPermission(STORAGE_PERMISSION); }
    std::string GetVendorId() const;

    // The language and region of a locale name such as "en_GB.UTF-8" ("C" and "POSIX" name neither).
    static std::string LanguageOf(std::string_view locale);
    static std::string RegionOf(std::string_view locale);

private:
    // The first locale variable that is set and not empty.
    static std::string SystemLocale();

    std::function<bool(std::string_view)> m_hasPermission;
    SaveDataManager* m_saveDataManager = nullptr;
};

} // namespace VLCore
