// gzip streams (RFC 1952) of bytes and back, through zlib. Decompression stops at a size limit, so a small damaged
// or hostile stream cannot grow into all of memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class Gzip
{
public:
    // Far above anything the game stores; only a damaged or hostile stream reaches it.
    static constexpr std::size_t DEFAULT_MAX_OUTPUT = 64u * 1024u * 1024u;

    // One gzip member holding `bytes`; nothing only when zlib itself fails (out of memory).
    static std::optional<std::string> Compress(std::string_view bytes);
    // The bytes of one or more concatenated gzip members. Nothing when the stream is not gzip, is damaged or cut
    // short (checksum and length are checked), has anything after its last member, or would inflate past
    // `maxOutput` bytes.
    static std::optional<std::string> Decompress(std::string_view stream, std::size_t maxOutput = DEFAULT_MAX_OUTPUT);
};

} // namespace Engine
