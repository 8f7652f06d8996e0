#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"

namespace engine {
namespace {

// True when the texture runs across the screen axes: u changes with screen y or v with screen x.
bool isQuarterTurned(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
    const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
    const float determinant = x1 * y2 - x2 * y1;
    if (std::fabs(determinant) < 1e-12f) {
        return false;
    }
    const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
    const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
    // Gradients of u and v over the screen, from the triangle's two edges.
    const float dudx = (u1 * y2 - u2 * y1) / determinant;
    const float dudy = (u2 * x1 - u1 * x2) / determinant;
    const float dvdx = (v1 * y2 - v2 * y1) / determinant;
    const float dvdy = (v2 * x1 - v1 * x2) / determinant;
    return std::fabs(dudy) > std::fabs(dudx) || std::fabs(dvdx) > std::fabs(dvdy);
}

// A whole number well inside int's range, so that it converts exactly.
bool isWholePixel(float value) {
    return std::floor(value) == value && std::fabs(value) < 1e7f;
}

// A quad whose two triangles are the halves of an axis-aligned rectangle.
struct QuadRectangle {
    SDL_FRect area;
    bool splitTopLeftToBottomRight;  // the diagonal the two triangles share
};

std::optional<QuadRectangle> quadRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]) {
    const SDL_FPoint first = vertices[0].position;
    float left = first.x, right = first.x, top = first.y, bottom = first.y;
    for (const SDL_Vertex& v : vertices) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    int corners = 0;
    for (const SDL_Vertex& v : vertices) {
        if ((v.position.x != left && v.position.x != right) ||
            (v.position.y != top && v.position.y != bottom)) {
            return std::nullopt;
        }
        corners |= 1 << ((v.position.x == right ? 1 : 0) + (v.position.y == bottom ? 2 : 0));
    }
    // Two triangles of three distinct vertices using all four share two; those must be opposite corners.
    int used[2] = {0, 0};
    for (int i = 0; i < 6; ++i) {
        if (indices[i] < 0 || indices[i] > 3 || (used[i / 3] & (1 << indices[i])) != 0) {
            return std::nullopt;
        }
        used[i / 3] |= 1 << indices[i];
    }
    const int shared = used[0] & used[1];
    const SDL_FPoint p = vertices[shared & 1 ? 0 : shared & 2 ? 1 : 2].position;
    const SDL_FPoint q = vertices[shared & 8 ? 3 : shared & 4 ? 2 : 1].position;
    if (corners != 0xF || (used[0] | used[1]) != 0xF || p.x == q.x || p.y == q.y) {
        return std::nullopt;
    }
    return QuadRectangle{{left, top, right - left, bottom - top}, (p.x < q.x) == (p.y < q.y)};
}

// A quad of one colour that covers a rectangle of whole pixels exactly, as two triangles.
struct SolidRectangle {
    SDL_Rect pixels;
    bool splitTopLeftToBottomRight;
};

std::optional<SolidRectangle> solidRectangleOf(const SDL_Vertex (&vertices)[4], const int (&indices)[6]) {
    for (const SDL_Vertex& v : vertices) {
        const SDL_Color& color = vertices[0].color;
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a ||
            !isWholePixel(v.position.x) || !isWholePixel(v.position.y)) {
            return std::nullopt;
        }
    }
    const std::optional<QuadRectangle> quad = quadRectangleOf(vertices, indices);
    if (!quad) {
        return std::nullopt;
    }
    const SDL_FRect& area = quad->area;
    const SDL_Rect pixels{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.w),
                          static_cast<int>(area.h)};
    return SolidRectangle{pixels, quad->splitTopLeftToBottomRight};
}

// Each byte of the rows becomes `kept(byte) + source[its channel]`, 16 pixels a step so that the compiler
// can do them side by side.
template <typename Kept>
void blendRows(SDL_Surface* surface, const SDL_Rect& rect, const std::uint8_t (&source)[4], Kept kept) {
    constexpr int kStep = 64;
    std::uint8_t pattern[kStep];
    for (int i = 0; i < kStep; ++i) {
        pattern[i] = source[i % 4];
    }
    SDL_LockSurface(surface);
    const int rowBytes = rect.w * 4;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint8_t* row = static_cast<std::uint8_t*>(surface->pixels) +
                            static_cast<std::size_t>(y) * surface->pitch +
                            static_cast<std::size_t>(rect.x) * 4;
        int i = 0;
        for (; i + kStep <= rowBytes; i += kStep) {
            for (int j = 0; j < kStep; ++j) {
                row[i + j] = static_cast<std::uint8_t>(kept(row[i + j]) + pattern[j]);
            }
        }
        for (; i < rowBytes; ++i) {
            row[i] = static_cast<std::uint8_t>(kept(row[i]) + pattern[i % 4]);
        }
    }
    SDL_UnlockSurface(surface);
}

// Blends `color` over `rect` (inside the RGBA32 surface) with the arithmetic SDL's software renderer
// uses for such a quad. It fills a quad split from top left to bottom right as a rectangle (the colour
// premultiplied, each term divided by 255) and one split the other way as two triangles (each term
// shifted down by 8, an opaque colour copied, a transparent one skipped), both pixel by pixel through
// the generic format path for RGBA32 (50 to 80 instructions a pixel).
void blendOnSurface(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color, bool asRectangle) {
    const std::uint16_t alpha = color.a;
    const std::uint16_t inverse = static_cast<std::uint16_t>(255u - alpha);
    const unsigned colour[4] = {color.r, color.g, color.b, 255u};
    std::uint8_t source[4];
    if (asRectangle) {
        for (int channel = 0; channel < 4; ++channel) {
            source[channel] =
                static_cast<std::uint8_t>(channel == 3 ? alpha : colour[channel] * alpha / 255u);
        }
        blendRows(surface, rect, source, [inverse](std::uint8_t value) {
            return static_cast<std::uint16_t>(inverse * value) / 255u;
        });
        return;
    }
    if (alpha == 0) {
        return;
    }
    for (int channel = 0; channel < 4; ++channel) {
        source[channel] =
            static_cast<std::uint8_t>(alpha == 255 ? colour[channel] : (colour[channel] * alpha) >> 8);
    }
    blendRows(surface, rect, source,
              [inverse](std::uint8_t value) { return static_cast<std::uint16_t>(inverse * value) >> 8; });
}

// One texel of a blended RGBA32 texture over a pixel of an RGBA32 surface, as SDL's software renderer
// copies a rectangle at the texture's own size: each colour byte becomes (s·a >> 8) + (d·(255 − a) >> 8)
// and the alpha byte (255·a >> 8) + (d·(255 − a) >> 8); an opaque texel is copied, a transparent one leaves
// the pixel. Two channels are worked on side by side in each 32-bit word (their products fit 16 bits).
std::uint32_t blendTexelOver(std::uint32_t texel, std::uint32_t pixel) {
    constexpr std::uint32_t kLanes = 0x00ff00ffu;
    const std::uint32_t alpha = texel >> 24;
    const std::uint32_t inverse = 255u - alpha;
    const std::uint32_t source = texel | 0xff000000u;
    const std::uint32_t redBlue =
        (((source & kLanes) * alpha) >> 8 & kLanes) + (((pixel & kLanes) * inverse) >> 8 & kLanes);
    const std::uint32_t greenAlpha =
        (((source >> 8 & kLanes) * alpha) >> 8 & kLanes) + (((pixel >> 8 & kLanes) * inverse) >> 8 & kLanes);
    const std::uint32_t blended = redBlue | greenAlpha << 8;
    return alpha == 255u ? texel : alpha == 0u ? pixel : blended;
}

#if defined(__SSE2__)
// `blendTexelOver` of four texels over four pixels, each byte in a 16-bit lane.
__m128i blendFourTexelsOver(__m128i texels, __m128i pixels, __m128i isOpaque, __m128i isClear) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i source = _mm_or_si128(texels, _mm_set1_epi32(static_cast<int>(0xff000000u)));
    const auto half = [&](__m128i texelHalf, __m128i sourceHalf, __m128i pixelHalf) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(texelHalf, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sourceHalf, alpha), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(pixelHalf, _mm_sub_epi16(full, alpha)), 8));
    };
    const __m128i blended =
        _mm_packus_epi16(half(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(source, zero),
                              _mm_unpacklo_epi8(pixels, zero)),
                         half(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(source, zero),
                              _mm_unpackhi_epi8(pixels, zero)));
    const __m128i kept = _mm_or_si128(_mm_and_si128(isOpaque, texels), _mm_and_si128(isClear, pixels));
    return _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(isOpaque, isClear), blended));
}
#endif

// `blendTexelOver` along a row of `width` texels and pixels, four at a time where SSE2 is there (runs of
// opaque or transparent texels are copied or skipped whole).
void blendRowOver(const std::uint32_t* texels, std::uint32_t* pixels, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
        const __m128i alpha = _mm_and_si128(four, alphaMask);
        const __m128i isOpaque = _mm_cmpeq_epi32(alpha, alphaMask);
        const __m128i isClear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        if (_mm_movemask_epi8(isClear) == 0xffff) {
            continue;
        }
        auto* to = reinterpret_cast<__m128i*>(pixels + x);
        if (_mm_movemask_epi8(isOpaque) == 0xffff) {
            _mm_storeu_si128(to, four);
            continue;
        }
        _mm_storeu_si128(to, blendFourTexelsOver(four, _mm_loadu_si128(to), isOpaque, isClear));
    }
#endif
    for (; x < width; ++x) {
        pixels[x] = blendTexelOver(texels[x], pixels[x]);
    }
}

// Blends `width` × `height` texels from `texels` (rows `texelPitch` bytes apart) over the surface's
// pixels at `at`.
void blendTexelsOver(SDL_Surface* surface, SDL_Point at, const std::uint8_t* texels, int texelPitch,
                     int width, int height) {
    for (int y = 0; y < height; ++y) {
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(texels + static_cast<std::size_t>(y) * texelPitch);
        auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                    static_cast<std::size_t>(at.y + y) * surface->pitch) +
                   at.x;
        blendRowOver(from, to, width);
    }
}

// A float turned into an int as C does (toward zero), well inside int's range or not at all.
std::optional<int> truncated(float value) {
    if (!(std::fabs(value) < 1e7f)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(std::string& error) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    // The software renderer is bound to its surface, so it is made with the first frame's size.
    if (!renderer->makeFrameBuffer(1, 1)) {
        error = std::string("offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    return renderer;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int windowWidth,
                                                       int windowHeight, std::string& error) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return nullptr;
    }
    renderer->m_ownsVideo = true;
    renderer->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowWidth, windowHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!renderer->m_window) {
        error = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    renderer->m_renderer = SDL_CreateRenderer(renderer->m_window, -1, flags);
    if (!renderer->m_renderer) {
        // A display without acceleration still gets a picture.
        renderer->m_renderer = SDL_CreateRenderer(renderer->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer->m_renderer) {
        error = std::string("window renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer->m_renderer, &info) == 0) {
        logPrint(LogPriority::Info, "render", "window renderer: %s", info.name);
        renderer->m_isSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    return renderer;
}

SdlRenderer::SdlRenderer() {
    Texture::addReleaseListener(this);
}

void SdlRenderer::destroyTextures() {
    for (auto& [key, uploaded] : m_textures) {
        if (uploaded) {
            SDL_DestroyTexture(uploaded);
        }
    }
    m_textures.clear();
    for (auto& [path, uploaded] : m_uploadedAhead) {
        SDL_DestroyTexture(uploaded);
    }
    m_uploadedAhead.clear();
}

void SdlRenderer::textureReleased(const Texture& texture) {
    const auto found = m_textures.find(&texture);
    if (found != m_textures.end()) {
        if (found->second) {
            SDL_DestroyTexture(found->second);
        }
        m_textures.erase(found);
    }
}

SdlRenderer::~SdlRenderer() {
    Texture::removeReleaseListener(this);
    destroyTextures();
    if (m_frameTarget) {
        SDL_DestroyTexture(m_frameTarget);
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    if (m_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SdlRenderer::makeFrameBuffer(int width, int height) {
    if (m_window) {
        if (m_frameTarget) {
            SDL_DestroyTexture(m_frameTarget);
        }
        m_frameTarget =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!m_frameTarget) {
            return false;
        }
        SDL_SetTextureScaleMode(m_frameTarget, SDL_ScaleModeLinear);
    } else {
        // Textures belong to the software renderer, which belongs to the surface: all go together, and
        // the pictures decoded ahead are decoded again for the new one.
        std::vector<std::string> decodedAhead;
        for (const auto& [path, uploaded] : m_uploadedAhead) {
            decodedAhead.push_back(path);
        }
        destroyTextures();
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
            m_renderer = nullptr;
        }
        if (m_surface) {
            SDL_FreeSurface(m_surface);
        }
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!m_surface) {
            return false;
        }
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
        if (!m_renderer) {
            return false;
        }
        m_isSoftware = true;
        if (DecodeAhead* ahead = DecodeAhead::current()) {
            for (const std::string& path : decodedAhead) {
                (void)ahead->request(path);
            }
        }
    }
    m_width = width;
    m_height = height;
    return true;
}

void SdlRenderer::beginFrame(const FrameSetup& setup) {
    const int width = static_cast<int>(std::lround(setup.framePixels.width));
    const int height = static_cast<int>(std::lround(setup.framePixels.height));
    assert(width > 0 && height > 0 && "frame size must be positive");
    m_pointsToPixels = setup.pointsToPixels;
    m_hasFailed = false;
    const bool remakes = width != m_width || height != m_height || (m_window && !m_frameTarget);
    if (remakes && !makeFrameBuffer(width, height)) {
        logPrint(LogPriority::Error, "render", "frame buffer %dx%d: %s", width, height, SDL_GetError());
        m_hasFailed = true;
        return;
    }
    if (m_frameTarget) {
        SDL_SetRenderTarget(m_renderer, m_frameTarget);
    }
    const Color4B clear = setup.clearColor;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // A frame with a new buffer (the first one, at start-up) uploads again all it draws: it waits.
    if (!remakes) {
        uploadOneDecodedAhead();
    }
}

SDL_Texture* SdlRenderer::createTexture(int width, int height, const std::string& name) {
    // A software texture is its pixels in memory, written straight into while locked.
    SDL_Texture* created =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32,
                          m_surface ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!created) {
        logPrint(LogPriority::Error, "render", "texture '%s': %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(created, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(created, SDL_ScaleModeLinear);
    return created;
}

void SdlRenderer::keepAhead(const std::string& path, SDL_Texture* uploaded) {
    // A newer decode of the same file replaces an older upload nobody drew.
    const auto [found, isNew] = m_uploadedAhead.emplace(path, uploaded);
    if (!isNew) {
        SDL_DestroyTexture(found->second);
        found->second = uploaded;
    }
}

void SdlRenderer::uploadOneDecodedAhead() {
    DecodeAhead* ahead = DecodeAhead::current();
    if (!ahead) {
        return;
    }
    for (const std::string& path : ahead->finished()) {
        std::optional<DecodeAhead::Pixels> decoded = ahead->take(path);
        if (!decoded) {
            continue;
        }
        SDL_Texture* uploaded = createTexture(decoded->width, decoded->height, path);
        if (uploaded && SDL_UpdateTexture(uploaded, nullptr, decoded->rgba.data(), decoded->width * 4) != 0) {
            SDL_DestroyTexture(uploaded);
            uploaded = nullptr;
        }
        if (uploaded) {
            keepAhead(path, uploaded);
        }
        return;
    }
}

SDL_Texture* SdlRenderer::takeAhead(const Texture& texture) {
    SDL_Texture* ahead = nullptr;
    const auto uploaded = m_uploadedAhead.find(texture.getPath());
    if (uploaded != m_uploadedAhead.end()) {
        ahead = uploaded->second;
        m_uploadedAhead.erase(uploaded);
    }
    if (!ahead) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(ahead, nullptr, nullptr, &width, &height);
    if (width == texture.getPixelsWide() && height == texture.getPixelsHigh()) {
        return ahead;
    }
    SDL_DestroyTexture(ahead);
    return nullptr;
}

SDL_Texture* SdlRenderer::upload(const Texture* texture) {
    const auto found = m_textures.find(texture);
    if (found != m_textures.end()) {
        return found->second;
    }
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    if (SDL_Texture* ahead = takeAhead(*texture)) {
        m_textures.emplace(texture, ahead);
        texture->releasePixels();
        return ahead;
    }
    SDL_Texture* uploaded = createTexture(width, height, texture->getName());
    if (!uploaded) {
        return nullptr;
    }
    if (!(m_surface ? fillInPlace(uploaded, *texture) : fillByCopy(uploaded, *texture))) {
        // Noted as failed, so that a picture that does not decode is not tried again at every draw.
        SDL_DestroyTexture(uploaded);
        m_textures.emplace(texture, nullptr);
        return nullptr;
    }
    m_textures.emplace(texture, uploaded);
    // The upload is the picture's one copy now; a file is decoded again if it is ever needed.
    texture->releasePixels();
    return uploaded;
}

bool SdlRenderer::fillInPlace(SDL_Texture* uploaded, const Texture& texture) {
    void* pixels = nullptr;
    int pitch = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(texture.getPixelsWide()) * 4;
    if (SDL_LockTexture(uploaded, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    const bool filled =
        static_cast<std::size_t>(pitch) == rowBytes &&
        texture.copyPixelsTo(static_cast<std::uint8_t*>(pixels), rowBytes * texture.getPixelsHigh());
    SDL_UnlockTexture(uploaded);
    return filled;
}

bool SdlRenderer::fillByCopy(SDL_Texture* uploaded, const Texture& texture) {
    const std::vector<uint8_t>& pixels = texture.pixels();
    const int width = texture.getPixelsWide();
    if (pixels.size() != static_cast<std::size_t>(width) * texture.getPixelsHigh() * 4) {
        return false;
    }
    return SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4) == 0;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                                const std::uint16_t* indices, std::size_t indexCount) {
    assert(indexCount % 3 == 0 && "three indices per triangle");
    if (m_hasFailed || vertexCount == 0 || indexCount == 0) {
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = upload(texture);
        if (!sdlTexture) {
            return;
        }
    }
    m_scratchVertices.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Vec2 pixel = m_pointsToPixels.apply(v.position);
        m_scratchVertices[i].position = {pixel.x, pixel.y};
        m_scratchVertices[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        m_scratchVertices[i].tex_coord = {v.uv.x, v.uv.y};
    }
    if (!sdlTexture && vertexCount == 4 && indexCount == 6 && fillSolidRectangle(indices)) {
        return;
    }
    if (sdlTexture && m_surface && vertexCount == 4 && indexCount == 6 &&
        (copyTexelRectangle(sdlTexture, indices) || copyTurnedTexels(sdlTexture, indices))) {
        return;
    }
    if (sdlTexture && m_isSoftware && vertexCount == 4 && indexCount == 6 &&
        copyAsSdlWould(sdlTexture, indices)) {
        return;
    }
    // SDL's software renderer turns two triangles that make an axis-aligned rectangle into one blit from
    // the texture rectangle between two opposite corners, which loses a quarter-turned texture mapping
    // (rotated atlas frames, diagonally flipped tiles). Such triangles are drawn one per call, where
    // no rectangle can be found.
    m_scratchIndices.clear();
    const auto flush = [&](const int* triangleIndices, std::size_t count) {
        if (count > 0) {
            SDL_RenderGeometry(m_renderer, sdlTexture, m_scratchVertices.data(),
                               static_cast<int>(vertexCount), triangleIndices, static_cast<int>(count));
        }
    };
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        const int triangle[3] = {indices[i], indices[i + 1], indices[i + 2]};
        assert(static_cast<std::size_t>(triangle[0]) < vertexCount &&
               static_cast<std::size_t>(triangle[1]) < vertexCount &&
               static_cast<std::size_t>(triangle[2]) < vertexCount && "index past the vertices");
        if (sdlTexture && isQuarterTurned(m_scratchVertices[triangle[0]], m_scratchVertices[triangle[1]],
                                          m_scratchVertices[triangle[2]])) {
            flush(m_scratchIndices.data(), m_scratchIndices.size());
            m_scratchIndices.clear();
            flush(triangle, 3);
            continue;
        }
        m_scratchIndices.insert(m_scratchIndices.end(), triangle, triangle + 3);
    }
    flush(m_scratchIndices.data(), m_scratchIndices.size());
}

bool SdlRenderer::fillSolidRectangle(const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    std::copy_n(m_scratchVertices.begin(), 4, corners);
    const int triangles[6] = {indices[0], indices[1], indices[2], indices[3], indices[4], indices[5]};
    const std::optional<SolidRectangle> rectangle = solidRectangleOf(corners, triangles);
    if (!rectangle) {
        return false;
    }
    const SDL_Color color = corners[0].color;
    if (!m_surface) {
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(m_renderer, &rectangle->pixels);
        return true;
    }
    SDL_Rect clipped;
    const SDL_Rect frame{0, 0, m_surface->w, m_surface->h};
    if (SDL_IntersectRect(&rectangle->pixels, &frame, &clipped)) {
        SDL_RenderFlush(m_renderer);
        blendOnSurface(m_surface, clipped, color, rectangle->splitTopLeftToBottomRight);
    }
    return true;
}

bool SdlRenderer::copyTexelRectangle(SDL_Texture* uploaded, const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    std::copy_n(m_scratchVertices.begin(), 4, corners);
    for (const SDL_Vertex& v : corners) {
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) {
            return false;
        }
    }
    const int triangles[6] = {indices[0], indices[1], indices[2], indices[3], indices[4], indices[5]};
    const std::optional<QuadRectangle> quad = quadRectangleOf(corners, triangles);
    if (!quad || !quad->splitTopLeftToBottomRight) {
        return false;
    }
    // The destination as SDL's software renderer takes it from such a quad: corner and size truncated.
    const std::optional<int> x = truncated(quad->area.x);
    const std::optional<int> y = truncated(quad->area.y);
    const std::optional<int> width = truncated(quad->area.w);
    const std::optional<int> height = truncated(quad->area.h);
    if (!x || !y || !width || !height) {
        return false;
    }
    const SDL_Rect pixels{*x, *y, *width, *height};
    const std::optional<SDL_Rect> texels = texelRectangleOf(uploaded, corners, quad->area, pixels);
    if (!texels) {
        return false;
    }
    SDL_Rect clipped;
    const SDL_Rect frame{0, 0, m_surface->w, m_surface->h};
    if (!SDL_IntersectRect(&pixels, &frame, &clipped)) {
        return true;
    }
    void* texture = nullptr;
    int pitch = 0;
    SDL_RenderFlush(m_renderer);
    if (SDL_LockTexture(uploaded, nullptr, &texture, &pitch) != 0) {
        return false;
    }
    const std::uint8_t* first = static_cast<const std::uint8_t*>(texture) +
                                static_cast<std::size_t>(texels->y + clipped.y - pixels.y) * pitch +
                                static_cast<std::size_t>(texels->x + clipped.x - pixels.x) * 4;
    SDL_LockSurface(m_surface);
    blendTexelsOver(m_surface, SDL_Point{clipped.x, clipped.y}, first, pitch, clipped.w, clipped.h);
    SDL_UnlockSurface(m_surface);
    SDL_UnlockTexture(uploaded);
    return true;
}

bool SdlRenderer::copyAsSdlWould(SDL_Texture* uploaded, const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    std::copy_n(m_scratchVertices.begin(), 4, corners);
    const SDL_Color color = corners[0].color;
    for (const SDL_Vertex& v : corners) {
        // SDL refuses texture coordinates outside the texture.
        if (v.color.r != color.r || v.color.g != color.g || v.color.b != color.b || v.color.a != color.a ||
            !(v.tex_coord.x >= 0.0f && v.tex_coord.x <= 1.0f && v.tex_coord.y >= 0.0f &&
              v.tex_coord.y <= 1.0f)) {
            return false;
        }
    }
    const int triangles[6] = {indices[0], indices[1], indices[2], indices[3], indices[4], indices[5]};
    const std::optional<QuadRectangle> quad = quadRectangleOf(corners, triangles);
    if (!quad || !quad->splitTopLeftToBottomRight ||
        isQuarterTurned(corners[triangles[0]], corners[triangles[1]], corners[triangles[2]]) ||
        isQuarterTurned(corners[triangles[3]], corners[triangles[4]], corners[triangles[5]])) {
        return false;
    }
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const SDL_Vertex& v : corners) {
        if (v.position.x == quad->area.x && v.position.y == quad->area.y) {
            topLeft = &v;
        } else if (v.position.x != quad->area.x && v.position.y != quad->area.y) {
            bottomRight = &v;
        }
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &textureWidth, &textureHeight);
    const float wide = static_cast<float>(textureWidth);
    const float high = static_cast<float>(textureHeight);
    // SDL's rule: the corners' texture coordinates times the texture's size, truncated, each product
    // rounded to a float first. SDL's builds for ARM fuse `v * height - y` into one multiply-add, which
    // can take a texel row fewer; worked out here, the copy is the same on every CPU.
    const std::optional<int> x = truncated(topLeft->tex_coord.x * wide);
    const std::optional<int> y = truncated(topLeft->tex_coord.y * high);
    if (!x || !y) {
        return false;
    }
    const float right = bottomRight->tex_coord.x * wide;
    const float bottom = bottomRight->tex_coord.y * high;
    const std::optional<int> width = truncated(right - static_cast<float>(*x));
    const std::optional<int> height = truncated(bottom - static_cast<float>(*y));
    if (!width || !height) {
        return false;
    }
    SDL_Rect texels{*x, *y, *width, *height};
    const SDL_FRect area = quad->area;
    if (texels.w == 0 || texels.h == 0) {
        // No texels: SDL fills the rectangle with the quad's colour instead.
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(m_renderer, &area);
        return true;
    }
    SDL_SetTextureAlphaMod(uploaded, color.a);
    SDL_SetTextureColorMod(uploaded, color.r, color.g, color.b);
    if (texels.w > 0 && texels.h > 0) {
        SDL_RenderCopyF(m_renderer, uploaded, &texels, &area);
        return true;
    }
    // Texture coordinates running backwards: the texels mirrored.
    int flip = SDL_FLIP_NONE;
    if (texels.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        texels.w = -texels.w;
        texels.x -= texels.w;
    }
    if (texels.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        texels.h = -texels.h;
        texels.y -= texels.h;
    }
    SDL_RenderCopyExF(m_renderer, uploaded, &texels, &area, 0.0, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return true;
}

bool SdlRenderer::copyTurnedTexels(SDL_Texture* uploaded, const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    std::copy_n(m_scratchVertices.begin(), 4, corners);
    for (const SDL_Vertex& v : corners) {
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) {
            return false;
        }
    }
    const int triangles[6] = {indices[0], indices[1], indices[2], indices[3], indices[4], indices[5]};
    const std::optional<QuadRectangle> quad = quadRectangleOf(corners, triangles);
    if (!quad || !quad->splitTopLeftToBottomRight) {
        return false;
    }
    // The pixels the upright twin's quad covers (copyTexelRectangle).
    const std::optional<int> x = truncated(quad->area.x);
    const std::optional<int> y = truncated(quad->area.y);
    const std::optional<int> width = truncated(quad->area.w);
    const std::optional<int> height = truncated(quad->area.h);
    if (!x || !y || !width || !height) {
        return false;
    }
    // Texture coordinates at the top-left and bottom-right corners: u must follow the screen's y, v its x.
    SDL_FPoint topLeft{0.0f, 0.0f};
    SDL_FPoint bottomRight{0.0f, 0.0f};
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == quad->area.x;
        const bool top = v.position.y == quad->area.y;
        (top ? topLeft.x : bottomRight.x) = v.tex_coord.x;
        (left ? topLeft.y : bottomRight.y) = v.tex_coord.y;
    }
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == quad->area.x;
        const bool top = v.position.y == quad->area.y;
        if (v.tex_coord.x != (top ? topLeft.x : bottomRight.x) ||
            v.tex_coord.y != (left ? topLeft.y : bottomRight.y)) {
            return false;
        }
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &textureWidth, &textureHeight);
    const float wide = static_cast<float>(textureWidth);
    const float high = static_cast<float>(textureHeight);
    const std::optional<int> u0 = truncated(std::min(topLeft.x, bottomRight.x) * wide);
    const std::optional<int> v0 = truncated(std::min(topLeft.y, bottomRight.y) * high);
    if (!u0 || !v0) {
        return false;
    }
    const std::optional<int> across =
        truncated(std::max(topLeft.x, bottomRight.x) * wide - static_cast<float>(*u0));
    const std::optional<int> down =
        truncated(std::max(topLeft.y, bottomRight.y) * high - static_cast<float>(*v0));
    // One texel a pixel, inside the texture: anything else is left to SDL's triangles.
    if (!across || !down || *across != *height || *down != *width || *u0 < 0 || *v0 < 0 ||
        *u0 + *across > textureWidth || *v0 + *down > textureHeight) {
        return false;
    }
    const SDL_Rect pixels{*x, *y, *width, *height};
    SDL_Rect clipped;
    const SDL_Rect frame{0, 0, m_surface->w, m_surface->h};
    if (!SDL_IntersectRect(&pixels, &frame, &clipped)) {
        return true;
    }
    const bool uDown = bottomRight.x > topLeft.x;
    const bool vRight = bottomRight.y > topLeft.y;
    void* texture = nullptr;
    int pitch = 0;
    SDL_RenderFlush(m_renderer);
    if (SDL_LockTexture(uploaded, nullptr, &texture, &pitch) != 0) {
        return false;
    }
    // The texels turned upright into a scratch block, then blended as the upright twin's are.
    m_scratchTexels.resize(static_cast<std::size_t>(clipped.w) * clipped.h * 4);
    const auto* texels = static_cast<const std::uint8_t*>(texture);
    for (int row = 0; row < clipped.h; ++row) {
        const int screenY = clipped.y - pixels.y + row;
        const int u = *u0 + (uDown ? screenY : pixels.h - 1 - screenY);
        for (int column = 0; column < clipped.w; ++column) {
            const int screenX = clipped.x - pixels.x + column;
            const int v = *v0 + (vRight ? screenX : pixels.w - 1 - screenX);
            std::copy_n(texels + static_cast<std::size_t>(v) * pitch + static_cast<std::size_t>(u) * 4, 4,
                        m_scratchTexels.data() + (static_cast<std::size_t>(row) * clipped.w + column) * 4);
        }
    }
    SDL_UnlockTexture(uploaded);
    SDL_LockSurface(m_surface);
    blendTexelsOver(m_surface, SDL_Point{clipped.x, clipped.y}, m_scratchTexels.data(), clipped.w * 4,
                    clipped.w, clipped.h);
    SDL_UnlockSurface(m_surface);
    return true;
}

std::optional<SDL_Rect> SdlRenderer::texelRectangleOf(SDL_Texture* uploaded, const SDL_Vertex (&corners)[4],
                                                      const SDL_FRect& area, const SDL_Rect& pixels) {
    int width = 0;
    int height = 0;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &width, &height);
    // The texture coordinates of the top-left and bottom-right corners; the other two must agree.
    SDL_FPoint topLeft{0.0f, 0.0f};
    SDL_FPoint bottomRight{0.0f, 0.0f};
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        (left ? topLeft.x : bottomRight.x) = v.tex_coord.x;
        (top ? topLeft.y : bottomRight.y) = v.tex_coord.y;
    }
    for (const SDL_Vertex& v : corners) {
        const bool left = v.position.x == area.x;
        const bool top = v.position.y == area.y;
        if (v.tex_coord.x != (left ? topLeft.x : bottomRight.x) ||
            v.tex_coord.y != (top ? topLeft.y : bottomRight.y)) {
            return std::nullopt;
        }
    }
    // The texel rectangle as SDL's software renderer takes it from a quad: corner and size truncated
    // from the texture coordinates times the texture's size.
    const float textureWidth = static_cast<float>(width);
    const float textureHeight = static_cast<float>(height);
    const std::optional<int> x0 = truncated(topLeft.x * textureWidth);
    const std::optional<int> y0 = truncated(topLeft.y * textureHeight);
    if (!x0 || !y0) {
        return std::nullopt;
    }
    const std::optional<int> texelsWide = truncated(bottomRight.x * textureWidth - static_cast<float>(*x0));
    const std::optional<int> texelsHigh = truncated(bottomRight.y * textureHeight - static_cast<float>(*y0));
    // At the texture's own size, upright and inside it: anything else is scaled, flipped or clipped by SDL.
    if (!texelsWide || !texelsHigh || *texelsWide != pixels.w || *texelsHigh != pixels.h || *x0 < 0 ||
        *y0 < 0 || *x0 + pixels.w > width || *y0 + pixels.h > height) {
        return std::nullopt;
    }
    return SDL_Rect{*x0, *y0, pixels.w, pixels.h};
}

void SdlRenderer::endFrame() {
    if (!m_window || m_hasFailed) {
        return;
    }
    SDL_SetRenderTarget(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetRendererOutputSize(m_renderer, &windowWidth, &windowHeight);
    // Fit the frame inside the window, keeping its aspect ratio.
    const float scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(m_width),
                                 static_cast<float>(windowHeight) / static_cast<float>(m_height));
    SDL_FRect shown;
    shown.w = static_cast<float>(m_width) * scale;
    shown.h = static_cast<float>(m_height) * scale;
    shown.x = (static_cast<float>(windowWidth) - shown.w) * 0.5f;
    shown.y = (static_cast<float>(windowHeight) - shown.h) * 0.5f;
    SDL_RenderCopyF(m_renderer, m_frameTarget, nullptr, &shown);
    SDL_RenderPresent(m_renderer);
}

Image SdlRenderer::readPixels() const {
    Image image;
    if (m_width <= 0 || m_height <= 0) {
        return image;
    }
    image.width = m_width;
    image.height = m_height;
    image.rgba.resize(static_cast<std::size_t>(m_width) * m_height * 4);
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    if (m_surface) {
        SDL_LockSurface(m_surface);
        const auto* source = static_cast<const uint8_t*>(m_surface->pixels);
        for (int y = 0; y < m_height; ++y) {
            std::memcpy(image.rgba.data() + y * rowBytes,
                        source + static_cast<std::size_t>(y) * m_surface->pitch, rowBytes);
        }
        SDL_UnlockSurface(m_surface);
        return image;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_frameTarget);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             static_cast<int>(rowBytes)) != 0) {
        logPrint(LogPriority::Error, "render", "reading the frame: %s", SDL_GetError());
        image = Image();
    }
    SDL_SetRenderTarget(m_renderer, previous);
    return image;
}

}  // namespace engine
