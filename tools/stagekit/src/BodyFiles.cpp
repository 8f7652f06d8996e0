/*
 * Turns the piece types 0 to 5 into collision outlines and writes each as an XML property list
 * holding one body with one polygon fixture. outlines() derives the sizes in file pixels from
 * StageGeometry, plist() renders a single outline as text, and writeAll() runs both for a folder.
 * No state is kept between calls, so a change to the geometry constants reaches the files the next
 * time they are written.
 */
#include "stagekit/BodyFiles.h"

#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "stagekit/Puzzle.h"
#include "stagekit/StageGeometry.h"

namespace stagekit {

namespace {

// Uses %g, which keeps up to six significant digits and drops trailing zeros: -36.0f becomes "-36"
// and 0.5f becomes "0.5".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The picture's rectangle with its corners cut: eight points, counter-clockwise from the bottom edge.
std::vector<std::pair<float, float>> octagon(float width, float height, float cut) {
    // Half sizes, because the points are measured from the rectangle's centre. A 72 by 160 picture
    // with cut c starts at (-36 + c, -80). The cut has to stay below half the shorter side, or
    // neighbouring points would swap places.
    const float w = width / 2;
    const float h = height / 2;
    return {{-w + cut, -h}, {w - cut, -h}, {w, -h + cut}, {w, h - cut},
            {w - cut, h},   {-w + cut, h}, {-w, h - cut}, {-w, -h + cut}};
}

// A property list dictionary pairs each value with the key element just before it, so both are
// appended here in that order. An empty value leaves the element without text.
void addKey(pugi::xml_node dict, const char* key, const char* kind, const std::string& value) {
    dict.append_child("key").text() = key;
    pugi::xml_node node = dict.append_child(kind);
    if (!value.empty()) {
        node.text() = value.c_str();
    }
}

}  // namespace

std::vector<BodyOutline> BodyFiles::outlines() {
    const float cellPixels = StageGeometry::kCell * StageGeometry::kContentScale;
    // Across its axis a car leaves the inset free on both sides: (40 - 2 * 2) * 2 = 72 pixels,
    // against 80 for a full cell.
    const float widePixels =
        (StageGeometry::kCell - 2 * StageGeometry::kInset) * StageGeometry::kContentScale;
    std::vector<BodyOutline> out;
    for (int type = 0; type <= 5; ++type) {
        BodyOutline o;
        o.body = type == 0 ? "main_player" : "main_enemy_" + std::to_string(type);
        o.fileName = o.body + "_body.plist";
        const float length = cellPixels * static_cast<float>(pieceLength(type));
        // Type 5 fills its cell with neither inset nor cut corners, so its points lie at plus and
        // minus 40.
        if (type == 5) {
            o.widthPixels = cellPixels;
            o.heightPixels = cellPixels;
            const float h = cellPixels / 2;
            o.polygon = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        } else {
            o.widthPixels = isVerticalType(type) ? widePixels : length;
            o.heightPixels = isVerticalType(type) ? length : widePixels;
            o.polygon = octagon(o.widthPixels, o.heightPixels, kCornerCut);
        }
        out.push_back(std::move(o));
    }
    return out;
}

std::string BodyFiles::plist(const BodyOutline& outline) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    pugi::xml_node root = plist.append_child("dict");

    root.append_child("key").text() = "bodies";
    pugi::xml_node bodies = root.append_child("dict");
    bodies.append_child("key").text() = outline.body.c_str();
    pugi::xml_node body = bodies.append_child("dict");
    addKey(body, "anchorpoint", "string", "{0.5,0.5}");
    body.append_child("key").text() = "fixtures";
    pugi::xml_node fixture = body.append_child("array").append_child("dict");
    addKey(fixture, "density", "real", "1");
    addKey(fixture, "filter_categoryBits", "integer", "1");
    addKey(fixture, "filter_groupIndex", "integer", "0");
    addKey(fixture, "filter_maskBits", "integer", "65535");
    addKey(fixture, "fixture_type", "string", "POLYGON");
    addKey(fixture, "friction", "real", "0");
    // A boolean is an empty element named after its value, so addKey, which wants a kind and a
    // text, does not fit.
    fixture.append_child("key").text() = "isSensor";
    fixture.append_child("false");
    fixture.append_child("key").text() = "polygons";
    // The outer array lists polygons and the inner one the points of the single polygon.
    pugi::xml_node polygon = fixture.append_child("array").append_child("array");
    for (const auto& [x, y] : outline.polygon) {
        polygon.append_child("string").text() = ("{" + number(x) + "," + number(y) + "}").c_str();
    }
    addKey(fixture, "restitution", "real", "0");

    root.append_child("key").text() = "metadata";
    pugi::xml_node metadata = root.append_child("dict");
    addKey(metadata, "format", "integer", "1");
    addKey(metadata, "ptm_ratio", "real", number(kPtmRatio));

    std::ostringstream out;
    doc.save(out, "    ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool BodyFiles::writeAll(const std::string& folder, std::string& error) {
    for (const BodyOutline& outline : outlines()) {
        const std::string path = folder + "/" + outline.fileName;
        std::ofstream out(path, std::ios::binary);
        out << plist(outline);
        // A failed open also leaves the stream in a failed state, so one test covers opening and
        // writing. Files written before the failure stay in the folder.
        if (!out) {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace stagekit
