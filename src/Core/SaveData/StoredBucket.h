// The stored form of one bucket: the player-preferences string entry under the bucket key. Normally a JSON object
// {"version": "0.0.1.0", "compressed": true, "data": Base64 of the gzip stream of the UTF-8 JSON text of the
// bucket's table}; when that cannot be built, the JSON text of the table itself. Both forms are read.
// Pure text in and out: the bucket decides where the entry lives and what to do when it does not decode.
#pragma once

#include "Core/SaveData/SaveValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace VLCore
{

class StoredBucket
{
public:
    // The framework's embedded version string, written into every entry and never read.
    static constexpr std::string_view VERSION = "0.0.1.0";

    // The entry for `data`: the compressed form, or the plain JSON text of `data` when the compressed form cannot be
    // built. Nothing when not even the plain text can be written (nesting past the writer's depth limit).
    static std::optional<std::string> Encode(const SaveValue::Table& data);
    // The compressed form only (tests and tools compare against it); nothing when it cannot be built.
    static std::optional<std::string> EncodeCompressed(const SaveValue::Table& data);

    struct Decoded
    {
        // The bucket's table, when the entry decoded.
        std::optional<SaveValue::Table> data;
        // Why it did not, in a few words for the log ("the data is not Base64").
        std::string failure;
    };
    // Reads either form. An entry that is an object without "compressed": true is itself the table.
    [[nodiscard]] static Decoded Decode(std::string_view entry);
};

} // namespace VLCore
