/*
 * Finds the stage files and counts their pieces by parsing the XML directly, without the game's
 * loader. The choice of the heaviest stage builds on those counts and is kept for the life of the
 * process.
 */
#include "BenchStages.h"

#include <cstdio>

#include <pugixml.hpp>

namespace bench {

namespace {

// Groups that share the name are added together. A missing map or group gives 0, since pugixml
// returns empty nodes.
int objectsIn(const pugi::xml_document& document, const char* group) {
    int count = 0;
    for (const pugi::xml_node node : document.child("map").children("objectgroup")) {
        if (std::string(node.attribute("name").as_string()) == group) {
            for (auto object = node.child("object"); object; object = object.next_sibling("object")) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

std::string assetDir() {
    return ZENTROVA_ASSET_DIR;
}

std::string stagePath(int stage) {
    char name[32];
    // Padded to three digits: stage 7 gives stage_007.tmx.
    std::snprintf(name, sizeof name, "stage_%03d.tmx", stage);
    return assetDir() + "/stages/" + name;
}

int pieceCount(int stage) {
    pugi::xml_document document;
    if (!document.load_file(stagePath(stage).c_str())) {
        return 0;
    }
    return objectsIn(document, "enemy") + objectsIn(document, "block");
}

int stageWithMostPieces() {
    static const int chosen = [] {
        int best = 1;
        // Below any real count, so the first readable stage is taken even with no pieces. If none
        // can be read, stage 1 is returned.
        int bestPieces = -1;
        int bestCars = -1;
        for (int stage = 1; stage <= kStageCount; ++stage) {
            pugi::xml_document document;
            if (!document.load_file(stagePath(stage).c_str())) {
                continue;
            }
            const int cars = objectsIn(document, "enemy");
            const int pieces = cars + objectsIn(document, "block");
            // Strict comparisons keep the earlier stage on a full tie: 12 pieces with 10 cars
            // replaces 12 with 9, but a later 12 with 10 does not.
            if (pieces > bestPieces || (pieces == bestPieces && cars > bestCars)) {
                best = stage;
                bestPieces = pieces;
                bestCars = cars;
            }
        }
        return best;
    }();
    return chosen;
}

}  // namespace bench
