/*
 * Reads a folder of topping files into a list that is searched by id. LoadFolder gathers and sorts
 * the .json paths, ReadFile checks each one and builds its Topping, and Add appends it. Loading is
 * all or nothing: a DataFileError from any file empties the registry and leaves its message in the
 * result.
 */
#include "Game/Toppings/ToppingRegistry.h"

#include "Engine/Base/Assert.h"
#include "Engine/Base/Log.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Sprite.h"
#include "Game/Levels/DataFile.h"

#include <algorithm>
#include <fmt/format.h>

ToppingRegistry::LoadResult ToppingRegistry::LoadFolder(const std::filesystem::path& folder)
{
    LoadResult result;
    std::error_code error;
    // The error_code overload returns false where the other would throw, so a failed check ends
    // here as well.
    if (!std::filesystem::is_directory(folder, error))
    {
        result.error = fmt::format("{}: the toppings folder is missing", folder.string());
        Engine::Log::Error(result.error);
        return result;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    {
        if (entry.path().extension() == ".json")
        {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting fixes the registry's order and which of
    // several bad files is reported.
    std::sort(files.begin(), files.end());
    try
    {
        for (const auto& file : files)
        {
            result.registry.Add(ReadFile(file));
        }
    }
    catch (const DataFileError& failure)
    {
        // Drops the toppings added before the failure: if the third file is bad, the first two go
        // too.
        result.registry = {};
        result.error = failure.what();
        Engine::Log::Error(result.error);
    }
    return result;
}

ToppingRef ToppingRegistry::ReadFile(const std::filesystem::path& file)
{
    const DataFile data = DataFile::Read(file);
    data.AllowOnly({"iconImage", "sauceType", "sprinkleTemplates", "sprinkleEmitterRate", "sprinkleEmitterRadius"});

    auto topping = std::make_shared<Topping>();
    // The stem drops the extension: "cherry.json" gives the id "cherry".
    topping->id = file.stem().string();

    const std::string typeName = data.String("sauceType");
    topping->sauceType = ToppingTypes::ToppingTypeFromString(typeName);
    // NONE is taken to mean that the name was not recognised.
    if (topping->sauceType == ToppingTypes::ToppingType::NONE)
    {
        data.Fail("sauceType", fmt::format("\"{}\" is not a kind of topping (CARAMEL, CHOCOLATE, RASPBERRY, "
                                           "STRAWBERRY, SPRINKLES or ONE_SHOT)",
                                           typeName));
    }

    const nlohmann::json& templates = data.Array("sprinkleTemplates");
    for (size_t i = 0; i < templates.size(); ++i)
    {
        topping->sprinkleTemplates.push_back(data.StringElement("sprinkleTemplates", i));
    }
    const bool piecesNeeded = topping->sauceType == ToppingTypes::ToppingType::SPRINKLES ||
                              topping->sauceType == ToppingTypes::ToppingType::ONE_SHOT;
    // Only the kinds made of pieces must list templates; a sauce may leave the array empty.
    if (piecesNeeded && topping->sprinkleTemplates.empty())
    {
        data.Fail("sprinkleTemplates", fmt::format("a {} topping needs at least one template", typeName));
    }

    topping->sprinkleEmitterRate = data.Number("sprinkleEmitterRate", 0.0f);
    // A negative rate would run SprinkleController's timer backwards. Zero is accepted and adds
    // nothing to it.
    if (topping->sprinkleEmitterRate < 0.0f)
    {
        data.Fail("sprinkleEmitterRate", "must not be negative");
    }
    topping->sprinkleEmitterRadius = data.Number("sprinkleEmitterRadius", 0.0f);
    if (topping->sprinkleEmitterRadius < 0.0f)
    {
        data.Fail("sprinkleEmitterRadius", "must not be negative");
    }

    const std::shared_ptr<Engine::Texture> icon = data.Image("iconImage", {});
    topping->iconImage = Engine::UI::Sprite::Create(icon, {.name = topping->id});
    return topping;
}

void ToppingRegistry::Add(ToppingRef topping)
{
    SCOOPS_ASSERT(topping != nullptr, "a topping to add");
    // Holds for LoadFolder because its ids are the stems of .json files from a single folder.
    SCOOPS_ASSERT(Find(topping->id) == nullptr, "topping ids are unique");
    m_toppings.push_back(std::move(topping));
}

ToppingRef ToppingRegistry::Find(std::string_view id) const
{
    // A linear scan with an exact match. The caller gets the stored pointer itself, not a copy of
    // the topping, so comparing toppings by identity works; an unknown id gives null.
    for (const ToppingRef& topping : m_toppings)
    {
        if (topping->id == id)
        {
            return topping;
        }
    }
    return nullptr;
}
