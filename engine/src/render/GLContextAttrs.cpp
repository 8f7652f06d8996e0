/*
 * Chooses, from the framebuffer configurations on offer, the one that best serves the asked
 * attributes. `contextAttrsFallbacks` lists the request followed by smaller colour formats, and
 * `chooseContextConfig` goes through that list in passes that grow more lenient: an exact match,
 * the same colour with enough depth and stencil, and finally anything that covers the last
 * fallback. The result is an index into `available`, or -1 when nothing fits.
 */
#include "engine/render/GLContextAttrs.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

bool sameColour(const GLContextAttrs& a, const GLContextAttrs& b) {
    return a.redBits == b.redBits && a.greenBits == b.greenBits && a.blueBits == b.blueBits &&
           a.alphaBits == b.alphaBits;
}

bool hasAtLeast(const GLContextAttrs& config, const GLContextAttrs& wanted) {
    return config.redBits >= wanted.redBits && config.greenBits >= wanted.greenBits &&
           config.blueBits >= wanted.blueBits && config.alphaBits >= wanted.alphaBits &&
           config.depthBits >= wanted.depthBits && config.stencilBits >= wanted.stencilBits;
}

int colourBits(const GLContextAttrs& a) {
    return a.redBits + a.greenBits + a.blueBits + a.alphaBits;
}

// Depth and stencil bits a configuration holds beyond the asked ones: memory spent for nothing.
int spareBufferBits(const GLContextAttrs& config, const GLContextAttrs& asked) {
    return config.depthBits - asked.depthBits + config.stencilBits - asked.stencilBits;
}

}  // namespace

bool GLContextAttrs::operator==(const GLContextAttrs& other) const {
    return sameColour(*this, other) && depthBits == other.depthBits && stencilBits == other.stencilBits;
}

std::vector<GLContextAttrs> contextAttrsFallbacks(const GLContextAttrs& asked) {
    std::vector<GLContextAttrs> fallbacks = {asked};
    for (const GLContextAttrs colour : {GLContextAttrs{8, 8, 8, 0, 0, 0}, GLContextAttrs{5, 6, 5, 0, 0, 0}}) {
        GLContextAttrs fallback = colour;
        fallback.depthBits = asked.depthBits;
        fallback.stencilBits = asked.stencilBits;
        // Each entry must be smaller in colour than the one before. A request with 32 colour bits
        // gains the 24-bit and 16-bit formats; a request with 16 gains neither.
        if (colourBits(fallback) < colourBits(fallbacks.back())) {
            fallbacks.push_back(fallback);
        }
    }
    return fallbacks;
}

int chooseContextConfig(const std::vector<GLContextAttrs>& available, const GLContextAttrs& asked) {
    const std::vector<GLContextAttrs> fallbacks = contextAttrsFallbacks(asked);
    // The exact pass covers all fallbacks before any surplus is accepted, so an exact match for a
    // smaller colour format beats the asked colour with spare depth bits.
    for (const GLContextAttrs& wanted : fallbacks) {
        const auto exact = std::find(available.begin(), available.end(), wanted);
        if (exact != available.end()) {
            return static_cast<int>(exact - available.begin());
        }
    }
    // The first configuration of least cost among those `fits` lets through.
    const auto cheapest = [&](auto fits, auto cost) {
        int best = -1;
        int bestCost = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < available.size(); ++i) {
            // The strict comparison keeps the earliest configuration when costs are equal.
            if (fits(available[i]) && cost(available[i]) < bestCost) {
                best = static_cast<int>(i);
                bestCost = cost(available[i]);
            }
        }
        return best;
    };
    for (const GLContextAttrs& wanted : fallbacks) {
        const int found = cheapest(
            [&](const GLContextAttrs& config) {
                // With the colours equal, `hasAtLeast` decides only on depth and stencil here.
                return sameColour(config, wanted) && hasAtLeast(config, wanted);
            },
            [&](const GLContextAttrs& config) { return spareBufferBits(config, asked); });
        if (found >= 0) {
            return found;
        }
    }
    const GLContextAttrs& least = fallbacks.back();
    return cheapest([&](const GLContextAttrs& config) { return hasAtLeast(config, least); },
                    [&](const GLContextAttrs& config) {
                        // One spare depth or stencil bit weighs as much as 64 extra colour bits.
                        // Against a 16-bit least format, 32 colour bits with nothing spare cost
                        // 16, while 24 colour bits with 8 spare stencil bits cost 8 * 64 + 8 =
                        // 520.
                        return spareBufferBits(config, asked) * 64 + colourBits(config) - colourBits(least);
                    });
}

}  // namespace engine
