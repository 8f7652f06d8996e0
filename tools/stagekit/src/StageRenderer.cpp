/*
 * Paints a map's object groups as flat rectangles into an RGB picture in memory and writes it as a
 * PNG. Layers go from the lot through grid lines, goal and blocks to the cars, and later ones
 * cover earlier ones, so the order of the loops decides what is seen. Canvas turns map points,
 * where y grows upwards, into pixel rows that grow downwards, and clips to the picture. The
 * variant for a nearest stage draws its marks and caption over the finished plain picture.
 */
#include "stagekit/StageRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace stagekit {

namespace {

// Colours are written as 0xRRGGBB.
constexpr std::uint32_t kLot = 0x5a5f66;
constexpr std::uint32_t kWall = 0x2b2d31;
constexpr std::uint32_t kCellLine = 0x80868f;
constexpr std::uint32_t kGoal = 0x3fbf5f;
constexpr std::uint32_t kBlock = 0x8a6a44;
constexpr std::uint32_t kDiffering = 0xffe04a;
constexpr std::uint32_t kCaption = 0xffffff;
constexpr int kCaptionDot = 3;  // pixels per dot of the caption's 3 x 5 letters

// The caption's letters, five rows of three dots each.
const char* glyph(char c) {
    // The dots run row by row from the top: '1' reads 010, 110, 010, 010, 111.
    static const std::pair<char, const char*> glyphs[] = {
        {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"},
        {'3', "111001111001111"}, {'4', "101101111001001"}, {'5', "111100111001111"},
        {'6', "111100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"},
        {'9', "111101111001111"}, {'A', "010101111101101"}, {'C', "011100100100011"},
        {'E', "111100110100111"}, {'F', "111100110100100"}, {'G', "011100101101011"},
        {'L', "100100100100111"}, {'M', "101111111101101"}, {'O', "010101101101010"},
        {'R', "110101110101101"}, {'S', "011100010001110"}, {'T', "111010010010010"},
    };
    for (const auto& [letter, dots] : glyphs) {
        if (letter == c) {
            return dots;
        }
    }
    // The blanks in the caption end up here and draw nothing. A new caption wording needs its
    // letters added to the table, or they stay blank too.
    return "000000000000000";
}

std::uint32_t darker(std::uint32_t c) {
    // Each channel is halved by itself so that no bit slips into its neighbour: 0x8a6a44 becomes
    // 0x453522.
    const auto half = [&](int shift) { return ((c >> shift) & 0xff) / 2 << shift; };
    return half(16) | half(8) | half(0);
}

// Keeps a reference, so the picture must outlive the canvas and have its pixels allocated before
// anything is drawn.
class Canvas {
public:
    explicit Canvas(Picture& picture) : m_picture(picture) {}

    // Both edges are rounded, rather than one edge and a width, so rectangles that touch in points
    // also touch in pixels. The inset is in pixels; one larger than half the rectangle leaves a
    // negative size, which draws nothing.
    void fill(const MapRect& r, std::uint32_t colour, int inset) {
        const int x0 = toX(r.x) + inset;
        const int x1 = toX(r.right()) - inset;
        const int y0 = toY(r.top()) + inset;
        const int y1 = toY(r.y) - inset;
        fillPixels(x0, y0, x1 - x0, y1 - y0, colour);
    }

    void piece(const MapRect& r, std::uint32_t colour) {
        // The darker rectangle stays visible as a border 3 pixels wide.
        fill(r, darker(colour), 0);
        fill(r, colour, 3);
    }

    // The strips lie inside the rectangle, so lines of neighbouring cells sit side by side.
    void outline(const MapRect& r, std::uint32_t colour) {
        fill({r.x, r.y, r.width, 0.5f}, colour, 0);
        fill({r.x, r.top() - 0.5f, r.width, 0.5f}, colour, 0);
        fill({r.x, r.y, 0.5f, r.height}, colour, 0);
        fill({r.right() - 0.5f, r.y, 0.5f, r.height}, colour, 0);
    }

    // Text in 3 x 5 dots from the pixel (left, top).
    void caption(const std::string& text, int left, int top, std::uint32_t colour) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char* dots = glyph(text[i]);
            for (int d = 0; d < 15; ++d) {
                if (dots[d] == '1') {
                    // A letter advances 4 dots, three for itself and one as a gap, so the second
                    // starts 12 pixels after the first. Dot 7 is column 1 of row 2.
                    const int x = left + (static_cast<int>(i) * 4 + d % 3) * kCaptionDot;
                    fillPixels(x, top + d / 3 * kCaptionDot, kCaptionDot, kCaptionDot, colour);
                }
            }
        }
    }

private:
    void fillPixels(int x0, int y0, int width, int height, std::uint32_t colour) {
        // Clipping matters because the index below would otherwise run into another row or past
        // the buffer.
        for (int y = std::max(y0, 0); y < std::min(y0 + height, m_picture.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + width, m_picture.width); ++x) {
                auto* p = &m_picture.pixels[static_cast<std::size_t>((y * m_picture.width + x) * 3)];
                p[0] = static_cast<std::uint8_t>(colour >> 16);
                p[1] = static_cast<std::uint8_t>(colour >> 8);
                p[2] = static_cast<std::uint8_t>(colour);
            }
        }
    }

    static int toX(float x) { return static_cast<int>(std::lround(x * StageRenderer::kPixelsPerPoint)); }
    static int toY(float y) {
        return static_cast<int>(std::lround((StageRenderer::kViewTop - y) * StageRenderer::kPixelsPerPoint));
    }

    Picture& m_picture;
};

}  // namespace

// Returns the 0xRRGGBB form that the drawing methods take. Coordinates are not checked, so they
// must lie inside the picture.
std::uint32_t Picture::at(int x, int y) const {
    const auto* p = &pixels[static_cast<std::size_t>((y * width + x) * 3)];
    return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
}

std::uint32_t StageRenderer::pieceColour(int type) {
    static const std::uint32_t colours[] = {0xd93a3a, 0x3a7bd9, 0x2450a0, 0xe8962e, 0x8e4fc9, 0xb8b0a0};
    // Magenta makes an object without a known type stand out.
    return type >= 0 && type <= 5 ? colours[type] : 0xff00ff;
}

Picture StageRenderer::render(const TmxMap& map) {
    Picture picture;
    picture.width = static_cast<int>(kViewWidth * kPixelsPerPoint);
    picture.height = static_cast<int>((kViewTop - kViewBottom) * kPixelsPerPoint);
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height * 3), 0);
    Canvas canvas(picture);
    canvas.fill({0, kViewBottom, kViewWidth, kViewTop - kViewBottom}, kLot, 0);
    if (const TmxGroup* grid = map.group("grid")) {
        for (const TmxObject& o : grid->objects) {
            canvas.outline(o.rect, kCellLine);
        }
    }
    if (const TmxGroup* goal = map.group("goal")) {
        for (const TmxObject& o : goal->objects) {
            if (o.name == "1") {
                canvas.fill(o.rect, kGoal, 0);
            }
        }
    }
    if (const TmxGroup* block = map.group("block")) {
        for (const TmxObject& o : block->objects) {
            const auto visible = o.properties.find("visible");
            // A block without the property is drawn as a wall, the same as one marked invisible.
            const bool shown = visible != o.properties.end() && TmxFile::readBool(visible->second);
            canvas.piece(o.rect, shown ? kBlock : kWall);
        }
    }
    if (const TmxGroup* enemy = map.group("enemy")) {
        for (const TmxObject& o : enemy->objects) {
            int type = -1;
            // Only a name of a single digit counts; "03" keeps -1 and gets the fallback colour.
            if (o.name.size() == 1 && o.name[0] >= '0' && o.name[0] <= '5') {
                type = o.name[0] - '0';
            }
            canvas.piece(o.rect, pieceColour(type));
        }
    }
    return picture;
}

Picture StageRenderer::render(const TmxMap& map, const NearestStage& nearest) {
    Picture picture = render(map);
    Canvas canvas(picture);
    for (const auto& [column, row] : nearest.differing) {
        const MapRect cell = StageGeometry::cellRect(column, row);
        // Each outline is half a point thick, so the three join into a frame 1.5 points wide, set
        // 1 point inside the cell.
        for (float inset : {1.0f, 1.5f, 2.0f}) {
            canvas.outline({cell.x + inset, cell.y + inset, cell.width - 2 * inset, cell.height - 2 * inset},
                           kDiffering);
        }
    }
    canvas.caption(std::to_string(nearest.distance) + " CELLS FROM STAGE " + std::to_string(nearest.stage),
                   kCaptionDot, 1, kCaption);
    return picture;
}

bool StageRenderer::savePng(const TmxMap& map, const std::string& path, std::string& error) {
    return savePng(render(map), path, error);
}

bool StageRenderer::savePng(const Picture& picture, const std::string& path, std::string& error) {
    // Rows are packed without padding, so the stride is three bytes per pixel times the width.
    // error is set only on failure.
    if (stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.pixels.data(),
                       picture.width * 3) == 0) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace stagekit
