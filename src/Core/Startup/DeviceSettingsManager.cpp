/*
 * Answers language and region by parsing the process's locale variables afresh on each query, with
 * nothing cached. Permission queries go to the function given at construction, and the vendor id
 * lives in the save data rather than in this component. Initialise must therefore run before
 * GetVendorId, which returns an empty string while there is no save data manager.
 */
#include "Core/Startup/DeviceSettingsManager.h"

#include "Core/SaveData/SaveDataManager.h"

#include <fmt/format.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <utility>

namespace VLCore
{

namespace
{

// The part of a locale name before the encoding or modifier ("en_GB.UTF-8@euro" -> "en_GB").
std::string_view BaseName(std::string_view locale)
{
    const size_t end = locale.find_first_of(".@");
    return end == std::string_view::npos ? locale : locale.substr(0, end);
}

bool IsLetters(std::string_view text)
{
    if (text.empty())
    {
        return false;
    }
    for (const char c : text)
    {
        // The cast matters because passing a negative char to isalpha is undefined behaviour.
        if (std::isalpha(static_cast<unsigned char>(c)) == 0)
        {
            return false;
        }
    }
    return true;
}

// 128 random bits as 32 hexadecimal digits, from the system's entropy (not the game's seeded generator).
std::string MakeVendorId()
{
    std::random_device entropy;
    std::string id;
    for (int i = 0; i < 4; ++i)
    {
        // Padding to eight digits keeps leading zeros, so 0x2a becomes "0000002a" and four rounds
        // always give 32 digits.
        id += fmt::format("{:08x}", static_cast<std::uint32_t>(entropy()));
    }
    return id;
}

} // namespace

DeviceSettingsManager::DeviceSettingsManager(Settings settings) : m_hasPermission(std::move(settings.hasPermission))
{
}

void DeviceSettingsManager::Initialise(SaveDataManager* saveDataManager)
{
    m_saveDataManager = saveDataManager;
    // An id already stored is left alone, which keeps it the same across starts.
    if (m_saveDataManager != nullptr && m_saveDataManager->GetString(VENDOR_ID_KEY, "", "").empty())
    {
        m_saveDataManager->SetString(VENDOR_ID_KEY, "", MakeVendorId());
    }
}

std::string DeviceSettingsManager::SystemLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable); // NOLINT(concurrency-mt-unsafe): read on the main thread only
        // A variable set to an empty string is passed over, but "C" counts as a value: LC_ALL=C
        // hides LANG=de_DE, giving "en" and no region.
        if (value != nullptr && *value != '\0')
        {
            return value;
        }
    }
    return {};
}

std::string DeviceSettingsManager::LanguageOf(std::string_view locale)
{
    const std::string_view base = BaseName(locale);
    // Without an underscore find returns npos, and substr then takes the whole name, so "fr" works
    // as well as "fr_FR".
    const std::string_view language = base.substr(0, base.find('_'));
    // Language codes have two or three letters, which leaves out "C" and "POSIX".
    if (!IsLetters(language) || language.size() < 2 || language.size() > 3)
    {
        return DEFAULT_LANGUAGE;
    }
    std::string code(language);
    for (char& c : code)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string DeviceSettingsManager::RegionOf(std::string_view locale)
{
    const std::string_view base = BaseName(locale);
    const size_t underscore = base.find('_');
    if (underscore == std::string_view::npos)
    {
        return {};
    }
    const std::string_view region = base.substr(underscore + 1);
    // Rejects an empty region, as in "en_", and one with digits: "es_419" gives "".
    if (!IsLetters(region))
    {
        return {};
    }
    std::string code(region);
    for (char& c : code)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string DeviceSettingsManager::GetLanguageCode() const
{
    return LanguageOf(SystemLocale());
}

std::string DeviceSettingsManager::GetRegion() const
{
    return RegionOf(SystemLocale());
}

bool DeviceSettingsManager::HasPermission(std::string_view permission) const
{
    // The emptiness test comes first because calling an empty std::function throws.
    return !m_hasPermission || m_hasPermission(permission);
}

std::string DeviceSettingsManager::GetVendorId() const
{
    return m_saveDataManager != nullptr ? m_saveDataManager->GetString(VENDOR_ID_KEY, "", "") : std::string();
}

} // namespace VLCore
