#pragma once

#include <vector>

/// One sprite sheet and the frames the screens show from it.
struct SheetFrames {
    const char* plist;
    std::vector<const char*> frames;
};

/// Every sheet the screens load and every frame they show from each ("%d" patterns written out): the one
/// list that the asset check, the art kit's checks and the tests of the screens' names hold to.
const std::vector<SheetFrames>& sheetFrames();
