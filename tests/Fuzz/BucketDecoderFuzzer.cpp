// Feeds arbitrary bytes to the save-data bucket decoder and the framework's JSON reader. Beyond not crashing (the
// sanitizers watch memory and undefined behaviour), whatever decodes must write and read back to the same text:
// the reader's typing rules and the writer's output agree on every value the reader can produce.
#include "Core/SaveData/JsonSerializer.h"
#include "Core/SaveData/StoredBucket.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "BucketDecoderFuzzer: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VLCore::JsonSerializer;
    using VLCore::SaveValue;
    using VLCore::StoredBucket;

    const std::string_view input(reinterpret_cast<const char*>(data), size);

    if (const std::optional<SaveValue> value = JsonSerializer::JsonDecode(input))
    {
        const std::optional<std::string> written = JsonSerializer::JsonEncode(*value);
        Check(written.has_value(), "a decoded value does not encode");
        const std::optional<SaveValue> again = JsonSerializer::JsonDecode(*written);
        Check(again.has_value(), "the writer's text does not decode");
        Check(JsonSerializer::JsonEncode(*again) == written, "the writer's text does not read back the same");
    }

    const StoredBucket::Decoded decoded = StoredBucket::Decode(input);
    if (decoded.data)
    {
        const std::optional<std::string> entry = StoredBucket::EncodeCompressed(*decoded.data);
        Check(entry.has_value(), "a decoded bucket does not encode");
        const StoredBucket::Decoded again = StoredBucket::Decode(*entry);
        Check(again.data.has_value(), "a written entry does not decode");
        Check(JsonSerializer::JsonEncode(SaveValue::FromTable(*again.data)) ==
                  JsonSerializer::JsonEncode(SaveValue::FromTable(*decoded.data)),
              "a written entry does not read back the same");
    }
    else
    {
        Check(!decoded.failure.empty(), "a failed decode names no reason");
    }
    return 0;
}
