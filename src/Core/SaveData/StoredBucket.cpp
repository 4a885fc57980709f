/*
 * Turns a bucket's table into the text kept in the store and back. Encoding goes from table to
 * JSON, gzip and Base64, then puts the result in a wrapper object that is itself written as JSON.
 * Decoding undoes those steps in reverse and checks each result before the next step uses it; the
 * first step that fails ends the work with its own reason. Nothing is kept between calls.
 */
#include "Core/SaveData/StoredBucket.h"

#include "Core/SaveData/JsonSerializer.h"
#include "Engine/Data/Base64.h"
#include "Engine/Data/Gzip.h"

namespace VLCore
{

namespace
{
// Leaves `data` empty, which is how a caller tells failure from success; the successful returns
// pair a table with an empty reason.
StoredBucket::Decoded Failure(std::string why)
{
    return StoredBucket::Decoded{std::nullopt, std::move(why)};
}
} // namespace

std::optional<std::string> StoredBucket::EncodeCompressed(const SaveValue::Table& data)
{
    const std::optional<std::string> json = JsonSerializer::JsonEncode(SaveValue::FromTable(data));
    if (!json)
    {
        return std::nullopt;
    }
    // The writer emits UTF-8 bytes of pure ASCII text (everything else is escaped), so the JSON text is its own
    // UTF-8 encoding.
    const std::optional<std::string> gzip = Engine::Gzip::Compress(*json);
    if (!gzip)
    {
        return std::nullopt;
    }
    SaveValue::Table wrapper;
    wrapper.emplace("version", SaveValue::FromString(std::string(VERSION)));
    wrapper.emplace("compressed", SaveValue::FromBool(true));
    wrapper.emplace("data", SaveValue::FromString(Engine::Base64::Encode(*gzip)));
    return JsonSerializer::JsonEncode(SaveValue::FromTable(std::move(wrapper)));
}

std::optional<std::string> StoredBucket::Encode(const SaveValue::Table& data)
{
    if (std::optional<std::string> compressed = EncodeCompressed(data))
    {
        return compressed;
    }
    // This helps when gzip or the wrapper failed. If the table itself could not be written as
    // JSON, the same call is repeated here and yields nothing again.
    return JsonSerializer::JsonEncode(SaveValue::FromTable(data));
}

StoredBucket::Decoded StoredBucket::Decode(std::string_view entry)
{
    std::optional<SaveValue> outer = JsonSerializer::JsonDecode(entry);
    if (!outer)
    {
        return Failure("the entry is not JSON");
    }
    const SaveValue::Table* outerTable = outer->AsTable();
    if (outerTable == nullptr)
    {
        return Failure("the entry is not a JSON object");
    }
    // Only a boolean true selects the compressed path: with a missing key, false, the number 1 or
    // the text "true", the object is taken as the table itself.
    const auto compressed = outerTable->find("compressed");
    const bool isCompressed =
        compressed != outerTable->end() && compressed->second.AsBool() != nullptr && *compressed->second.AsBool();
    if (!isCompressed)
    {
        // The plain fallback form: the object is the table.
        return Decoded{std::move(*outer->AsTable()), {}};
    }
    const auto data = outerTable->find("data");
    if (data == outerTable->end() || data->second.AsString() == nullptr)
    {
        return Failure("the entry has no \"data\" text");
    }
    const std::optional<std::string> gzip = Engine::Base64::Decode(*data->second.AsString());
    if (!gzip)
    {
        return Failure("the data is not Base64");
    }
    const std::optional<std::string> json = Engine::Gzip::Decompress(*gzip);
    if (!json)
    {
        return Failure("the data is not a gzip stream");
    }
    // Decompression can yield arbitrary bytes, so they are checked before the JSON reader sees
    // them.
    if (!JsonSerializer::IsValidUtf8(*json))
    {
        return Failure("the data is not UTF-8 text");
    }
    std::optional<SaveValue> inner = JsonSerializer::JsonDecode(*json);
    if (!inner)
    {
        return Failure("the data is not JSON");
    }
    if (inner->AsTable() == nullptr)
    {
        return Failure("the data is not a JSON object");
    }
    return Decoded{std::move(*inner->AsTable()), {}};
}

} // namespace VLCore
