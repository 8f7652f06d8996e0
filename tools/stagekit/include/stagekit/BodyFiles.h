#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stagekit {

/// The body of one kind of piece, made from the picture sizes of docs/GEOMETRY.md.
struct BodyOutline {
    std::string body;        ///< body name the board asks for: "main_player", "main_enemy_1" ...
    std::string fileName;    ///< "main_player_body.plist" ...
    float widthPixels = 0;   ///< the picture's width at full resolution
    float heightPixels = 0;  ///< the picture's height at full resolution
    std::vector<std::pair<float, float>> polygon;  ///< convex, counter-clockwise, px from the centre, y up
};

/// Writes the six body files in the physics-shape editor's plist format (ptm_ratio 32).
class BodyFiles {
public:
    static constexpr float kPtmRatio = 32;  ///< file pixels per metre, as the board's points per metre
    static constexpr float kCornerCut = 8;  ///< px cut off each corner of a car's outline

    /// The player's and the five piece types' outlines, player first.
    [[nodiscard]] static std::vector<BodyOutline> outlines();
    /// The plist text of one body file.
    [[nodiscard]] static std::string plist(const BodyOutline& outline);
    /// Writes all six files into a folder; false (and error set) when one cannot be written.
    [[nodiscard]] static bool writeAll(const std::string& folder, std::string& error);
};

}  // namespace stagekit
