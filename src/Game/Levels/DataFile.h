// Reading the game's JSON data files (levels, toppings) with messages that name the file and the field: every
// problem becomes one DataFileError whose text is "<file>: <field>: <what is wrong>". Unknown fields are errors, so a
// misspelt name never goes unnoticed.
#pragma once

#include "Engine/Base/Maths.h"
#include "Engine/Render/Texture.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class DataFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One JSON object of a data file, and where it sits in the file ("balls[1].ballColours[0]"; empty at the top).
class DataFile
{
public:
    // Reads and parses the file; its top level must be an object.
    static DataFile Read(const std::filesystem::path& path);

    DataFile(std::filesystem::path file, const nlohmann::json& object, std::string where);

    const std::filesystem::path& File() const { return m_file; }
    // The path of a field of this object, as messages write it.
    std::string FieldPath(std::string_view field) const;
    [[noreturn]] void Fail(std::string_view field, std::string_view problem) const;
    // A message about the whole file (or, with an empty field, the object itself).
    [[noreturn]] static void FailFile(const std::filesystem::path& file, std::string_view field,
                                      std::string_view problem);

    // Fails on the first field that is not one of `names`.
    void AllowOnly(std::initializer_list<std::string_view> names) const;
    bool Has(std::string_view field) const;

    const nlohmann::json& Value(std::string_view field) const; // required
    std::string String(std::string_view field) const;          // a non-empty string
    float Number(std::string_view field) const;
    float Number(std::string_view field, float defaultValue) const;
    int Integer(std::string_view field) const;
    // A list (possibly empty unless `minimum` says otherwise).
    const nlohmann::json& Array(std::string_view field, size_t minimum = 0) const;
    // An element of a list field that must be an object.
    DataFile Element(std::string_view field, size_t index) const;
    // "#RRGGBB": a colour with 8 bits per channel and full alpha.
    Engine::Colour Colour(std::string_view field) const;
    Engine::Colour ColourElement(std::string_view field, size_t index) const;
    std::string StringElement(std::string_view field, size_t index) const;
    // The picture whose file, relative to this file's folder, the field names; a missing or unreadable file fails
    // naming both.
    std::shared_ptr<Engine::Texture> Image(std::string_view field, const Engine::TextureSettings& settings) const;
    // The file that a field naming a picture points at.
    std::filesystem::path ImagePath(std::string_view field) const;

    // Parses "#RRGGBB" (either case); none for anything else.
    static std::optional<Engine::Colour> ParseColour(std::string_view text);
    // "#RRGGBB" in capitals, of the colour after 8-bit quantisation.
    static std::string FormatColour(const Engine::Colour& colour);

private:
    std::filesystem::path m_file;
    // The parsed file, shared by every DataFile over a part of it, so that a part never outlives its document.
    std::shared_ptr<const nlohmann::json> m_document;
    const nlohmann::json* m_object;
    std::string m_where;
};
