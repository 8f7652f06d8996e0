/*
 * Collects named pictures and turns them into one texture plus a property list that tells where
 * each frame lies. add stores the pictures in order, pack finds a place for each, and write copies
 * them into the texture and saves it beside the text from plistText. The entry order ties these
 * steps together: frame i of a layout belongs to entry i. writeFrames bypasses packing and saves
 * the pictures one by one.
 */
#include "artkit/AtlasBuilder.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <stb_rect_pack.h>

namespace artkit {

namespace {

// Transparent gap between frames; the ring next to each frame repeats its edge pixels so that
// stretched or filtered frames do not pick up their neighbours or a dark fringe.
constexpr int kPadding = 2;

// A box at (3, 4) of 10 x 20 pixels becomes {{3,4},{10,20}}.
std::string rectText(const PixelBox& r) {
    std::ostringstream out;
    out << "{{" << r.x << ',' << r.y << "},{" << r.width << ',' << r.height << "}}";
    return out.str();
}

std::string sizeText(int w, int h) {
    std::ostringstream out;
    out << '{' << w << ',' << h << '}';
    return out.str();
}

// Key and value are written as they are, so they must already be valid XML text.
void stringEntry(std::ostringstream& out, const char* indent, const std::string& key,
                 const std::string& value) {
    out << indent << "<key>" << key << "</key>\n" << indent << "<string>" << value << "</string>\n";
}

}  // namespace

AtlasBuilder::AtlasBuilder(std::string sheetName) : m_sheetName(std::move(sheetName)) {}

// The name becomes the frame's key in the property list, where a second frame of the same name
// could not be told apart.
void AtlasBuilder::add(const std::string& frameName, Canvas picture) {
    assert(std::none_of(m_entries.begin(), m_entries.end(),
                        [&](const Entry& e) { return e.name == frameName; }) &&
           "frame names must be unique within a sheet");
    m_entries.push_back({frameName, std::move(picture)});
}

std::vector<std::string> AtlasBuilder::frameNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) {
        names.push_back(e.name);
    }
    return names;
}

// Tries widths of 64, 128, 256 and so on up to maxWidth and keeps the layout with the smallest
// area. A width at which some frame finds no place is skipped; the result is empty when no width
// works.
std::optional<AtlasLayout> AtlasBuilder::pack(int maxWidth, int maxHeight) const {
    std::optional<AtlasLayout> best;
    for (int width = 64; width <= maxWidth; width *= 2) {
        std::vector<stbrp_rect> rects(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = m_entries[i].picture.width() + 2 * kPadding;
            rects[i].h = m_entries[i].picture.height() + 2 * kPadding;
        }
        // One node per pixel of width lets stb_rect_pack place rectangles at any x; with fewer it
        // may round widths up. The nodes must outlive the context, which points to them.
        std::vector<stbrp_node> nodes(static_cast<size_t>(width));
        stbrp_context context;
        stbrp_init_target(&context, width, maxHeight, nodes.data(), static_cast<int>(nodes.size()));
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())) == 0) {
            continue;
        }
        AtlasLayout layout;
        layout.width = width;
        for (const stbrp_rect& r : rects) {
            layout.height = std::max(layout.height, r.y + r.h);
        }
        // Rounds the used height up to a multiple of 4: 61 becomes 64, and 64 stays.
        layout.height = (layout.height + 3) / 4 * 4;
        // stbrp_pack_rects restores the input order before it returns, so rects[i] still belongs
        // to entry i. The stored frame leaves out the padding.
        for (size_t i = 0; i < m_entries.size(); ++i) {
            const stbrp_rect& r = rects[i];
            layout.frames.push_back({m_entries[i].name,
                                     {r.x + kPadding, r.y + kPadding, m_entries[i].picture.width(),
                                      m_entries[i].picture.height()}});
        }
        // On equal areas the narrower layout stays, since it was found first: 256 x 512 is not
        // replaced by 512 x 256.
        if (!best ||
            static_cast<long>(layout.width) * layout.height < static_cast<long>(best->width) * best->height) {
            best = std::move(layout);
        }
    }
    return best;
}

std::string AtlasBuilder::plistText(const AtlasLayout& layout, const std::string& textureName) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Sorting a copy by name makes the order of the keys independent of the order of add calls,
    // and leaves the layout's own order, which write indexes, untouched.
    std::vector<AtlasPlacement> sorted = layout.frames;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const AtlasPlacement& f : sorted) {
        const char* in = "            ";
        out << "        <key>" << f.name << "</key>\n        <dict>\n";
        stringEntry(out, in, "frame", rectText(f.rect));
        // Frames are stored untrimmed and upright, so the offset is zero and the source size
        // equals the frame's size.
        stringEntry(out, in, "offset", "{0,0}");
        out << in << "<key>rotated</key>\n" << in << "<false/>\n";
        stringEntry(out, in, "sourceColorRect", rectText({0, 0, f.rect.width, f.rect.height}));
        stringEntry(out, in, "sourceSize", sizeText(f.rect.width, f.rect.height));
        out << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
           "        <key>format</key>\n        <integer>2</integer>\n";
    stringEntry(out, "        ", "realTextureFileName", textureName);
    stringEntry(out, "        ", "size", sizeText(layout.width, layout.height));
    stringEntry(out, "        ", "textureFileName", textureName);
    out << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// The frame name is used as the file name with nothing appended, so it must carry its own
// extension.
bool AtlasBuilder::writeFrames(const std::string& dir) const {
    for (const Entry& e : m_entries) {
        if (!e.picture.savePng(dir + "/" + e.name)) {
            return false;
        }
    }
    return true;
}

bool AtlasBuilder::write(const std::string& dir) const {
    const std::optional<AtlasLayout> layout = pack();
    if (!layout) {
        std::fprintf(stderr, "artkit: sheet '%s' does not fit a 2048 x 2048 texture\n", m_sheetName.c_str());
        return false;
    }
    Canvas texture(layout->width, layout->height);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Canvas& pic = m_entries[i].picture;
        const PixelBox& r = layout->frames[i].rect;
        // Runs one pixel past the picture on each side; clamping the source position repeats the
        // nearest edge or corner pixel there. With a padding of 2, one transparent pixel is left
        // outside this ring. A picture must be at least 1 x 1, or the clamp range would be
        // reversed.
        for (int y = -1; y <= pic.height(); ++y) {
            for (int x = -1; x <= pic.width(); ++x) {
                const int sx = std::clamp(x, 0, pic.width() - 1);
                const int sy = std::clamp(y, 0, pic.height() - 1);
                texture.set(r.x + x, r.y + y, pic.at(sx, sy));
            }
        }
    }
    const std::string base = dir + "/" + m_sheetName;
    if (!texture.savePng(base + ".png")) {
        return false;
    }
    // Binary mode keeps the line ends as plain '\n' on every platform.
    std::ofstream plist(base + ".plist", std::ios::binary);
    plist << plistText(*layout, m_sheetName + ".png");
    if (!plist) {
        std::fprintf(stderr, "artkit: cannot write '%s.plist'\n", base.c_str());
        return false;
    }
    return true;
}

}  // namespace artkit
