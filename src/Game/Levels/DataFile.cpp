/*
 * Turns a JSON file into checked values, stopping at the first problem with an exception that says
 * where it is. Read parses the file and wraps its top object; Element wraps nested objects,
 * extending the path used in messages and sharing ownership of the parsed document. The typed
 * getters fetch through Value or Array, which check presence and list shape, then test the type
 * before converting. Failures raised here meet in FailFile, which builds the text and throws.
 */
#include "Game/Levels/DataFile.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace
{

std::string Indexed(std::string_view field, size_t index)
{
    return fmt::format("{}[{}]", field, index);
}

// Gives 0 to 15 for a digit of either case, such as 11 for 'b', and -1 for any other character,
// which ParseColour tests for.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// A short form of a JSON value for messages: long lists and objects are cut.
std::string Shown(const nlohmann::json& value)
{
    std::string text = value.dump();
    if (text.size() > 40)
    {
        // 37 characters plus the three dots keep the cut text at 40.
        text = text.substr(0, 37) + "...";
    }
    return text;
}

} // namespace

DataFile DataFile::Read(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        FailFile(path, "", std::filesystem::exists(path) ? "cannot be read" : "is missing");
    }
    std::stringstream text;
    text << stream.rdbuf();
    auto document = std::make_shared<nlohmann::json>();
    try
    {
        *document = nlohmann::json::parse(text.str());
    }
    catch (const nlohmann::json::parse_error& error)
    {
        // The parser's own text is kept because it tells where in the file parsing stopped.
        FailFile(path, "", fmt::format("is not valid JSON ({})", error.what()));
    }
    if (!document->is_object())
    {
        FailFile(path, "", "the top level must be an object");
    }
    DataFile file(path, *document, "");
    // Moving the shared pointer leaves the parsed object at its heap address, so the reference
    // taken by the constructor above stays valid.
    file.m_document = std::move(document);
    return file;
}

// Keeps only a pointer to the object and leaves m_document empty. Read and Element fill it in
// afterwards; anyone else calling this must keep the JSON alive as long as the DataFile.
DataFile::DataFile(std::filesystem::path file, const nlohmann::json& object, std::string where)
    : m_file(std::move(file)), m_object(&object), m_where(std::move(where))
{
}

// At "balls[1]", the field "ballColours" gives "balls[1].ballColours"; at the top level the field
// stands alone, and an empty field names the object itself.
std::string DataFile::FieldPath(std::string_view field) const
{
    if (m_where.empty())
    {
        return std::string(field);
    }
    if (field.empty())
    {
        return m_where;
    }
    return m_where + "." + std::string(field);
}

void DataFile::Fail(std::string_view field, std::string_view problem) const
{
    FailFile(m_file, FieldPath(field), problem);
}

void DataFile::FailFile(const std::filesystem::path& file, std::string_view field, std::string_view problem)
{
    if (field.empty())
    {
        throw DataFileError(fmt::format("{}: {}", file.string(), problem));
    }
    throw DataFileError(fmt::format("{}: {}: {}", file.string(), field, problem));
}

void DataFile::AllowOnly(std::initializer_list<std::string_view> names) const
{
    // The library's default object type keeps its keys sorted, so with several unknown fields the
    // alphabetically first is reported, not the first in the file.
    for (const auto& [key, value] : m_object->items())
    {
        bool known = false;
        for (std::string_view name : names)
        {
            known = known || key == name;
        }
        if (!known)
        {
            Fail(key, "is not a field of this object (misspelt?)");
        }
    }
}

bool DataFile::Has(std::string_view field) const
{
    return m_object->contains(field);
}

const nlohmann::json& DataFile::Value(std::string_view field) const
{
    const auto found = m_object->find(field);
    if (found == m_object->end())
    {
        // Fail throws, so the end iterator is never dereferenced below.
        Fail(field, "is missing");
    }
    // The reference points into the parsed document and is valid only while that document lives.
    return *found;
}

std::string DataFile::String(std::string_view field) const
{
    const nlohmann::json& value = Value(field);
    // The type test must come first: get_ref throws the library's own exception when the value is
    // not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
    {
        Fail(field, fmt::format("must be a non-empty string, not {}", Shown(value)));
    }
    return value.get<std::string>();
}

float DataFile::Number(std::string_view field) const
{
    const nlohmann::json& value = Value(field);
    if (!value.is_number())
    {
        Fail(field, fmt::format("must be a number, not {}", Shown(value)));
    }
    return value.get<float>();
}

float DataFile::Number(std::string_view field, float defaultValue) const
{
    // Only an absent field takes the default. A field that is present but null or of another type
    // still fails.
    return Has(field) ? Number(field) : defaultValue;
}

int DataFile::Integer(std::string_view field) const
{
    const nlohmann::json& value = Value(field);
    // Goes by how the number is written: 3 passes, while 3.0 is parsed as floating point and is
    // refused.
    if (!value.is_number_integer())
    {
        Fail(field, fmt::format("must be a whole number, not {}", Shown(value)));
    }
    return value.get<int>();
}

const nlohmann::json& DataFile::Array(std::string_view field, size_t minimum) const
{
    const nlohmann::json& value = Value(field);
    if (!value.is_array())
    {
        Fail(field, fmt::format("must be a list, not {}", Shown(value)));
    }
    if (value.size() < minimum)
    {
        Fail(field, minimum == 1 ? std::string("must hold at least one entry")
                                 : fmt::format("must hold at least {} entries", minimum));
    }
    return value;
}

DataFile DataFile::Element(std::string_view field, size_t index) const
{
    // The index must be below the list's size, since at() throws the library's out_of_range, not a
    // DataFileError.
    const nlohmann::json& element = Array(field).at(index);
    const std::string where = FieldPath(Indexed(field, index));
    if (!element.is_object())
    {
        // The path in where is already complete, so FailFile is called directly; Fail would put
        // this object's path in front a second time.
        FailFile(m_file, where, fmt::format("must be an object, not {}", Shown(element)));
    }
    DataFile child(m_file, element, where);
    // Shares ownership, so the child stays usable after its parent is gone.
    child.m_document = m_document;
    return child;
}

Engine::Colour DataFile::Colour(std::string_view field) const
{
    const nlohmann::json& value = Value(field);
    // A value that is not a string becomes nullopt too, so one test below covers both a wrong type
    // and a badly written colour.
    const auto colour = value.is_string() ? ParseColour(value.get_ref<const std::string&>()) : std::nullopt;
    if (!colour)
    {
        Fail(field, fmt::format("must be a colour written \"#RRGGBB\", not {}", Shown(value)));
    }
    return *colour;
}

Engine::Colour DataFile::ColourElement(std::string_view field, size_t index) const
{
    const nlohmann::json& value = Array(field).at(index);
    const auto colour = value.is_string() ? ParseColour(value.get_ref<const std::string&>()) : std::nullopt;
    if (!colour)
    {
        Fail(Indexed(field, index), fmt::format("must be a colour written \"#RRGGBB\", not {}", Shown(value)));
    }
    return *colour;
}

std::string DataFile::StringElement(std::string_view field, size_t index) const
{
    const nlohmann::json& value = Array(field).at(index);
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
    {
        Fail(Indexed(field, index), fmt::format("must be a non-empty string, not {}", Shown(value)));
    }
    return value.get<std::string>();
}

std::filesystem::path DataFile::ImagePath(std::string_view field) const
{
    return m_file.parent_path() / String(field);
}

std::shared_ptr<Engine::Texture> DataFile::Image(std::string_view field, const Engine::TextureSettings& settings) const
{
    const std::filesystem::path path = ImagePath(field);
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
    {
        // With an error code exists() does not throw, so a failed lookup still ends in the message
        // naming the field.
        std::error_code ignored;
        Fail(field, fmt::format("{} {}", path.filename().string(),
                                std::filesystem::exists(path, ignored) ? "cannot be read" : "is missing"));
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // The caller's settings are copied so that only the name changes, to the picture's path.
    Engine::TextureSettings named = settings;
    named.name = path.string();
    std::shared_ptr<Engine::Texture> texture = Engine::Texture::LoadFromMemory(bytes, named);
    if (texture == nullptr)
    {
        Fail(field, fmt::format("{} is not a readable PNG picture", path.filename().string()));
    }
    return texture;
}

std::optional<Engine::Colour> DataFile::ParseColour(std::string_view text)
{
    // Seven characters are the '#' and two digits for each of three channels; this also keeps the
    // indexing below in range.
    if (text.size() != 7 || text[0] != '#')
    {
        return std::nullopt;
    }
    int channels[3] = {};
    for (int c = 0; c < 3; ++c)
    {
        // Channel c has its digits at 1 + 2c and 2 + 2c. In "#FF8000" green is at 3 and 4: 8 * 16
        // + 0 = 128.
        const int high = HexDigit(text[static_cast<size_t>(1 + 2 * c)]);
        const int low = HexDigit(text[static_cast<size_t>(2 + 2 * c)]);
        if (high < 0 || low < 0)
        {
            return std::nullopt;
        }
        channels[c] = high * 16 + low;
    }
    return Engine::ToColour(Engine::Colour32{static_cast<std::uint8_t>(channels[0]),
                                             static_cast<std::uint8_t>(channels[1]),
                                             static_cast<std::uint8_t>(channels[2]), 255});
}

std::string DataFile::FormatColour(const Engine::Colour& colour)
{
    const Engine::Colour32 bytes = Engine::ToColour32(colour);
    // Padding each channel to two digits, 5 as "05", keeps the seven characters ParseColour
    // insists on.
    return fmt::format("#{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b);
}
