/*
 * Writes one tile layer in every encoding listed by encodings(), each with an embedded and an
 * external tileset, and has Tiled export the maps. Each exported map then goes to the stagekit
 * program and to the game, which must report the same move count. The game's first screenshot
 * becomes the reference for the rest. The binary forms start from littleEndianCells, pass through
 * a compressor where one is named, and end in base64.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#ifdef ZENTROVA_HAVE_ZSTD
#include <zstd.h>
#endif

#include <cstdint>
#include <string>
#include <vector>

#include "StageRunSupport.h"
#include "TempDirectory.h"

// Stages as Tiled saves them, in every layer encoding it writes, with the tileset embedded or in a .tsx
// file beside the map and the tileset's picture beside it: the kit and the game must read each one as
// the same board.
namespace {

using namespace stagerun;

// Row by row, 8 ids to a row and 3 rows, matching the layer size in stageWithTiles.
const std::vector<std::uint32_t> kGids = {1, 2, 1, 2, 1, 2, 1, 2, 2, 1, 2, 1,
                                          2, 1, 2, 1, 1, 1, 1, 1, 2, 2, 2, 2};

std::string littleEndianCells() {
    std::string bytes;
    for (const std::uint32_t gid : kGids) {
        // Shifting puts the lowest byte first on any host: id 2 becomes 02 00 00 00. The 24 ids
        // make 96 bytes.
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<char>((gid >> shift) & 0xff));
        }
    }
    return bytes;
}

std::string base64(const std::string& bytes) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t block = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            // Bytes absent from the last group count as zero. The cast to unsigned char keeps a
            // byte of 0x80 or more from being sign-extended over the bits already collected.
            block = (block << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            // A group of n bytes gives n + 1 letters and is filled up with '='. The single byte
            // 0x41 makes the block 0x410000, whose first two six-bit parts are both 16, so the
            // text is "QQ==".
            text.push_back(k <= n ? kAlphabet[(block >> (18 - 6 * k)) & 63] : '=');
        }
    }
    return text;
}

// zlib's stream (windowBits 15) or gzip's (31).
std::string deflated(const std::string& bytes, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so that the single deflate call with Z_FINISH can complete the
    // stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts off the unused zero bytes, which would otherwise be encoded as part of the data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One way to write the layer. The name goes into the file names, the data into the map, and the
// attribute is looked for in what Tiled writes back.
struct Encoding {
    const char* name;       // no digits: the game would take them for the stage number
    std::string data;       // the <data> element
    const char* attribute;  // what Tiled's re-save must still say
};

std::vector<Encoding> encodings() {
    std::string xml = "<data>";
    std::string csv;
    for (const std::uint32_t gid : kGids) {
        xml += "<tile gid=\"" + std::to_string(gid) + "\"/>";
        csv += (csv.empty() ? "" : ",") + std::to_string(gid);
    }
    xml += "</data>";
    const std::string cells = littleEndianCells();
    // The marker for "plain" includes the closing bracket straight after base64, so it does not
    // match an element that goes on to name a compression.
    std::vector<Encoding> all = {
        {"xml", xml, "<tile gid="},
        {"csv", "<data encoding=\"csv\">" + csv + "</data>", "encoding=\"csv\""},
        {"plain", "<data encoding=\"base64\">" + base64(cells) + "</data>", "encoding=\"base64\">"},
        {"zlib", "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflated(cells, 15)) + "</data>",
         "compression=\"zlib\""},
        {"gzip", "<data encoding=\"base64\" compression=\"gzip\">" + base64(deflated(cells, 31)) + "</data>",
         "compression=\"gzip\""},
    };
#ifdef ZENTROVA_HAVE_ZSTD
    std::string packed(ZSTD_compressBound(cells.size()), '\0');
    // ZSTD_compress returns the size it used, which is less than or equal to the bound allotted
    // above.
    packed.resize(ZSTD_compress(packed.data(), packed.size(), cells.data(), cells.size(), 3));
    all.push_back({"zstd", "<data encoding=\"base64\" compression=\"zstd\">" + base64(packed) + "</data>",
                   "compression=\"zstd\""});
#endif
    return all;
}

TEST(TiledStageTest, EveryEncodingAndTilesetFormIsTheSameBoardInTheKitAndTheGame) {
    const testsupport::TempDirectory scratch{"zentrova_tiled_stage"};
    const fs::path folder = scratch.path();
    // Maps refer to lot.tsx and lot.png by bare name, so these have to lie in the folder where
    // both the sources and the exports are written.
    writeTilesetFiles(folder);
    std::string firstShot;
    for (const Encoding& encoding : encodings()) {
        for (const bool external : {false, true}) {
            const std::string name = std::string(encoding.name) + (external ? "-external" : "-embedded");
            const fs::path source = folder / (name + "-source.tmx");
            const fs::path saved = folder / (name + ".tmx");
            writeAll(source, stageWithTiles(external ? externalTileset() : embeddedTileset(), encoding.data));
            // Tiled reads the map and writes it again as a designer's save would, beside the source.
            const std::string save = "QT_QPA_PLATFORM=offscreen '" TILED_EXECUTABLE "' --export-map tmx '" +
                                     source.string() + "' '" + saved.string() + "' 2>/dev/null";
            // Without an exported map the remaining checks of this case would have nothing to
            // read, so the test ends here.
            ASSERT_EQ(std::system(save.c_str()), 0) << name;
            const std::string text = readAll(saved);
            EXPECT_NE(text.find(encoding.attribute), std::string::npos) << name << "\n" << text;
            // Works in both directions: an external tileset must stay a reference, and an embedded
            // one must not be turned into one.
            EXPECT_EQ(text.find("source=\"lot.tsx\"") != std::string::npos, external) << name;
            EXPECT_NE(text.find(external ? "<tileset firstgid=\"1\" source=\"lot.tsx\"/>"
                                         : "<image source=\"lot.png\""),
                      std::string::npos)
                << name;

            const std::string check = "'" STAGEKIT_PROGRAM "' check '" + saved.string() + "' >'" +
                                      (folder / "kit.out").string() + "' 2>/dev/null";
            EXPECT_EQ(std::system(check.c_str()), 0) << name;
            // The whole output is compared, so one extra line from the kit fails the case.
            EXPECT_EQ(readAll(folder / "kit.out"), saved.string() + ": 3 moves\n") << name;

            // A folder for each case, so that 001-GameScene.png can only come from this run.
            const fs::path shots = folder / ("shots-" + name);
            const StageRun run = playStage(folder, saved, "--shots-dir '" + shots.string() + "'");
            EXPECT_EQ(run.exitCode, 0) << name;
            EXPECT_NE(run.out.find(saved.string() + ": 3 moves"), std::string::npos) << name << "\n"
                                                                                     << run.out;
            const std::string shot = readAll(shots / "001-GameScene.png");
            // A missing screenshot reads as empty. Stopping here keeps it from being taken as the
            // reference or compared with it.
            ASSERT_FALSE(shot.empty()) << name << "\n" << run.out;
            if (firstShot.empty()) {
                firstShot = shot;
            }
            // Compares the PNG files byte for byte. EXPECT_TRUE keeps the binary contents out of
            // the failure message, where EXPECT_EQ would print them.
            EXPECT_TRUE(shot == firstShot) << name << ": the same pixels as the first";
        }
    }
}

}  // namespace
