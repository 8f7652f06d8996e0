/*
 * Decodes the tile ids of one map layer into 32-bit numbers. decodeLayerData picks the reader by
 * the encoding attribute: tile elements, comma-separated text, or base64 with optional
 * compression. Each reader must produce exactly one id per cell, and an empty string means
 * success. The XML and CSV readers append and count by the size of `gids`, so it must arrive
 * empty; after a failure it may hold part of the layer.
 */
#include "io/TileLayerDecoding.h"

#include "engine/base/ParseNumber.h"
#include "io/Base64.h"

#include <zlib.h>
#include <pugixml.hpp>
#if defined(ZENTROVA_HAVE_ZSTD)
#include <zstd.h>
#endif

namespace engine {

namespace {
std::string readXmlTiles(const pugi::xml_node& data, std::size_t cells, std::vector<std::uint32_t>& gids) {
    for (pugi::xml_node tile : data.children("tile")) {
        // Checked before adding, so the vector never grows past the layer however many elements
        // follow.
        if (gids.size() == cells) {
            return "more tiles than the layer holds";
        }
        // A tile without a gid attribute becomes 0.
        gids.push_back(static_cast<std::uint32_t>(tile.attribute("gid").as_ullong(0)));
    }
    return gids.size() == cells ? std::string() : "fewer tiles than the layer holds";
}

// Reads one id per round, followed by a comma or the end of the text. A trailing comma is
// accepted: '1,2,' gives two ids, while '1 2' is refused for lacking a comma.
std::string readCsv(const std::string& text, std::size_t cells, std::vector<std::uint32_t>& gids) {
    gids.reserve(cells);
    std::size_t i = 0;
    const auto skipBlanks = [&text, &i] {
        while (i < text.size() && isNumberBlank(text[i])) {
            ++i;
        }
    };
    while (i < text.size()) {
        skipBlanks();
        if (i == text.size()) {
            break;
        }
        const ParsedNumber<std::uint32_t> gid =
            parseNumberPrefix<std::uint32_t>(std::string_view(text).substr(i));
        if (!gid.ok()) {
            // Quotes at most 12 characters, which keeps the message short for a long layer.
            return "CSV value '" + text.substr(i, 12) + "' is not a tile id";
        }
        if (gids.size() == cells) {
            return "more CSV values than the layer holds";
        }
        gids.push_back(gid.value);
        i += gid.length;
        skipBlanks();
        if (i < text.size()) {
            if (text[i] != ',') {
                return "CSV values must be separated by commas";
            }
            ++i;
        }
    }
    return gids.size() == cells ? std::string() : "fewer CSV values than the layer holds";
}

// Inflates the input in a single call, writing no more than limit + 1 bytes.
std::string inflateBounded(const std::vector<std::uint8_t>& input, bool gzip, std::size_t limit,
                           std::vector<std::uint8_t>& output) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own.
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) {
        return "cannot start zlib";
    }
    // One byte of room beyond the limit tells an oversized stream from one that fits exactly.
    output.assign(limit + 1, 0);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = output.size() - stream.avail_out;
    inflateEnd(&stream);
    // Tested before the status, because an oversized stream also fails to reach its end and would
    // be reported as corrupt. For 100 cells the limit is 400 and the buffer 401 bytes; a 401st
    // byte means too much data.
    if (produced > limit) {
        return "decompressed data is larger than the layer";
    }
    if (status != Z_STREAM_END) {
        return std::string(gzip ? "gzip" : "zlib") + " data is corrupt or truncated";
    }
    // Cuts off the spare byte and any unused room, so the caller can compare the true size.
    output.resize(produced);
    return {};
}

std::string decompressZstd(const std::vector<std::uint8_t>& input, std::size_t limit,
                           std::vector<std::uint8_t>& output) {
#if defined(ZENTROVA_HAVE_ZSTD)
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (!stream) {
        return "cannot start zstd";
    }
    output.assign(limit + 1, 0);
    ZSTD_inBuffer in{input.data(), input.size(), 0};
    ZSTD_outBuffer out{output.data(), output.size(), 0};
    // Starts at a nonzero value so that empty input, for which the loop never runs, is reported as
    // truncated. Zstd returns 0 once a frame is complete.
    std::size_t status = 1;
    // Stops when the input is used up or the buffer is full; the spare byte beyond the limit then
    // reveals oversized data, as in inflateBounded.
    while (in.pos < in.size && out.pos < out.size) {
        status = ZSTD_decompressStream(stream, &out, &in);
        if (ZSTD_isError(status) || status == 0) {
            break;
        }
    }
    ZSTD_freeDStream(stream);
    if (out.pos > limit) {
        return "decompressed data is larger than the layer";
    }
    if (ZSTD_isError(status) || status != 0) {
        return "zstd data is corrupt or truncated";
    }
    output.resize(out.pos);
    return {};
#else
    (void)input;
    (void)limit;
    (void)output;
    return "zstd compression is not available in this build";
#endif
}

std::string readBase64(const std::string& text, const std::string& compression, std::size_t cells,
                       std::vector<std::uint32_t>& gids) {
    const auto decoded = decodeBase64(text);
    if (!decoded) {
        return "bad base64 data";
    }
    // Four bytes per cell, which serves both as the decompression limit and as the exact size
    // required afterwards.
    const std::size_t expected = cells * 4u;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (compression.empty()) {
        bytes = *decoded;
    } else if (compression == "zlib" || compression == "gzip") {
        reason = inflateBounded(*decoded, compression == "gzip", expected, bytes);
    } else if (compression == "zstd") {
        reason = decompressZstd(*decoded, expected, bytes);
    } else {
        reason = "unknown compression '" + compression + "'";
    }
    if (!reason.empty()) {
        return reason;
    }
    // Catches data that is too short, and uncompressed data of any wrong length, before the loop
    // below indexes the bytes.
    if (bytes.size() != expected) {
        return "layer data holds " + std::to_string(bytes.size()) + " bytes, expected " +
               std::to_string(expected);
    }
    gids.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        // Combines the bytes with the lowest first, whatever the machine's byte order: 1, 2, 0, 0
        // gives 1 + 2 * 256 = 513. The casts come before the shifts so that a high top byte is not
        // shifted into the sign of an int.
        gids[i] = static_cast<std::uint32_t>(bytes[4 * i]) |
                  static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
                  static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
                  static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
    }
    return {};
}

}  // namespace

std::string decodeLayerData(const pugi::xml_node& data, std::size_t cells, std::vector<std::uint32_t>& gids) {
    const std::string encoding = data.attribute("encoding").as_string();
    // A missing encoding attribute reads as empty and means one tile element per cell.
    if (encoding.empty()) {
        return readXmlTiles(data, cells, gids);
    }
    if (encoding == "csv") {
        return readCsv(data.text().get(), cells, gids);
    }
    if (encoding == "base64") {
        return readBase64(data.text().get(), data.attribute("compression").as_string(), cells, gids);
    }
    return "unknown encoding '" + encoding + "'";
}

}  // namespace engine
