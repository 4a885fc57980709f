#include "Engine/Data/Gzip.h"

#include <zlib.h>

#include <array>
#include <climits>

namespace Engine
{

namespace
{
// zlib's window bits for a gzip wrapper (15-bit window plus 16).
constexpr int GZIP_WINDOW_BITS = 15 + 16;
constexpr std::size_t CHUNK = 16 * 1024;

Bytef* InputBytes(std::string_view bytes)
{
    // zlib's input pointer is not const-qualified but is never written through.
    return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
}
} // namespace

std::optional<std::string> Gzip::Compress(std::string_view bytes)
{
    if (bytes.size() > UINT_MAX)
    {
        return std::nullopt;
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    {
        return std::nullopt;
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = InputBytes(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
    {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view input, std::size_t maxOutput)
{
    if (input.empty() || input.size() > UINT_MAX)
    {
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK)
    {
        return std::nullopt;
    }
    std::string out;
    std::array<Bytef, CHUNK> buffer{};
    stream.next_in = InputBytes(input);
    stream.avail_in = static_cast<uInt>(input.size());
    bool ok = false;
    while (true)
    {
        stream.next_out = buffer.data();
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - stream.avail_out;
        if (out.size() + produced > maxOutput)
        {
            break;
        }
        out.append(reinterpret_cast<const char*>(buffer.data()), produced);
        if (result == Z_STREAM_END)
        {
            if (stream.avail_in == 0)
            {
                ok = true;
                break;
            }
            // Another member follows (concatenated gzip streams are one stream by RFC 1952).
            if (inflateReset(&stream) != Z_OK)
            {
                break;
            }
            continue;
        }
        // Z_BUF_ERROR with input left means no progress was possible; with none left the stream was cut short.
        if (result != Z_OK)
        {
            break;
        }
    }
    inflateEnd(&stream);
    if (!ok)
    {
        return std::nullopt;
    }
    return out;
}

} // namespace Engine
