/*
 * Draws the engine's triangles through SDL, either into a surface in memory or into a target
 * texture that endFrame fits into a window; m_surface or m_window tells which. beginFrame sizes
 * and clears that buffer, and drawTriangles turns points into pixels, uploads the texture on first
 * use and tries several ways to draw a lone quad before it falls back to SDL's geometry call.
 * Uploads are kept per Texture until it is released, and pictures decoded ahead wait under their
 * path until first drawn. When the buffer cannot be made, m_hasFailed turns the frame's draws and
 * its end into no-ops.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/base/Log.h"
#include "engine/io/DecodeAhead.h"
#include "render/sdl/SdlQuads.h"
#include "render/sdl/SoftwareBlend.h"

namespace engine {
namespace {

software::PixelRect pixelRectOf(const SDL_Rect& rect) {
    return {rect.x, rect.y, rect.w, rect.h};
}

// The part of `pixels` on the surface; none when nothing of it is.
std::optional<software::PixelRect> insideFrame(const SDL_Surface* surface, const SDL_Rect& pixels) {
    // The blending helpers are given raw surface memory, so the rectangle is cut to the surface
    // before they see it. A quad at x -5, 20 wide, leaves x 0, 15 wide.
    return software::intersection(pixelRectOf(pixels), {0, 0, surface->w, surface->h});
}

// The rows point into the surface without owning it. Rows may be longer than width times four, so
// the pitch goes along.
software::PixelRows rowsOf(SDL_Surface* surface) {
    return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch};
}

// The first four vertices and six indices of a quad, copied as the quad recognisers take them.
void copyQuad(const std::vector<SDL_Vertex>& vertices, const std::uint16_t* indices, SDL_Vertex (&corners)[4],
              int (&triangles)[6]) {
    std::copy_n(vertices.begin(), 4, corners);
    std::copy_n(indices, 6, triangles);
}

// A streaming texture's texels, locked while this lives.
class LockedTexels {
public:
    // A failed lock leaves m_pixels null, and the destructor then skips the unlock, so a user has
    // to test the object before it reads pixels().
    explicit LockedTexels(SDL_Texture* texture) : m_texture(texture) {
        if (SDL_LockTexture(texture, nullptr, &m_pixels, &m_pitch) != 0) {
            m_pixels = nullptr;
        }
    }
    ~LockedTexels() {
        if (m_pixels) {
            SDL_UnlockTexture(m_texture);
        }
    }
    LockedTexels(const LockedTexels&) = delete;
    LockedTexels& operator=(const LockedTexels&) = delete;

    /// False when the texture could not be locked.
    explicit operator bool() const { return m_pixels != nullptr; }
    std::uint8_t* pixels() const { return static_cast<std::uint8_t*>(m_pixels); }
    int pitch() const { return m_pitch; }

private:
    SDL_Texture* m_texture;
    void* m_pixels = nullptr;
    int m_pitch = 0;
};

// An untinted rectangle's quad: its corners, where it lies, and the size of the texture it samples.
struct UntintedQuad {
    SDL_Vertex corners[4];
    sdlquads::UntintedRectangle rectangle;
    int textureWidth = 0;
    int textureHeight = 0;
};

std::optional<UntintedQuad> untintedQuadOf(const std::vector<SDL_Vertex>& vertices,
                                           const std::uint16_t* indices, SDL_Texture* uploaded) {
    UntintedQuad quad;
    int triangles[6];
    copyQuad(vertices, indices, quad.corners, triangles);
    const std::optional<sdlquads::UntintedRectangle> rectangle =
        sdlquads::untintedRectangleOf(quad.corners, triangles);
    if (!rectangle) {
        return std::nullopt;
    }
    quad.rectangle = *rectangle;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &quad.textureWidth, &quad.textureHeight);
    return quad;
}

}  // namespace

// Makes a 1 by 1 buffer to find out early whether SDL can; beginFrame replaces it as soon as a
// frame of another size starts.
std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(std::string& error) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    // The software renderer is bound to its surface, so it is made with the first frame's size.
    if (!renderer->makeFrameBuffer(1, 1)) {
        error = std::string("offscreen renderer: ") + SDL_GetError();
        return nullptr;
    }
    return renderer;
}

// Each early return destroys the half-built renderer, and its destructor undoes just the steps
// that succeeded. The frame target is not made here: beginFrame makes it once it knows the frame's
// size.
std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int windowWidth,
                                                       int windowHeight, std::string& error) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the subsystem has started, so that the destructor's SDL_QuitSubSystem pairs
    // with a successful init.
    renderer->m_ownsVideo = true;
    renderer->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowWidth, windowHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!renderer->m_window) {
        error = std::string("window: ") + SDL_GetError();
        return nullptr;
    }
    // Target textures are needed because window frames are drawn into m_frameTarget first and then
    // scaled.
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

// Uploads are found by the Texture's address, so the renderer must hear when one is released; the
// destructor takes the listener off again.
SdlRenderer::SdlRenderer() {
    Texture::addReleaseListener(this);
}

// A null in m_textures marks a picture whose upload failed; m_uploadedAhead holds no nulls, as
// uploadOneDecodedAhead keeps only successful uploads. This runs before the SDL renderer goes,
// because SDL destroys a renderer's textures with it and the pointers here would dangle.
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
        // Without this, a later Texture at the same address would be drawn with the old picture.
        m_textures.erase(found);
    }
}

// Goes from what depends to what it depends on: textures, then the renderer, then the surface or
// window it draws to, and video last. The listener comes off first, so that no release reaches a
// renderer being taken apart.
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
        // The paths are copied out first, as destroyTextures empties the map they are keys of.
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
    // Cleared each frame, so that one failed buffer does not stop later frames.
    m_hasFailed = false;
    // A window has no target before its first frame or after a failed attempt, so a matching size
    // alone is not enough to keep the buffer.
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
    // Later fills without a texture take their blending from this renderer state.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    // A frame with a new buffer (the first one, at start-up) uploads again all it draws: it waits.
    if (!remakes) {
        uploadOneDecodedAhead();
    }
}

// Software textures are streaming so that LockedTexels can reach their memory; window textures are
// static and filled through SDL_UpdateTexture. The caller owns the result and must handle null,
// for which the error is already logged.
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

// Takes ownership of the upload. emplace leaves an existing entry as it is, so the old texture is
// destroyed and replaced by hand.
void SdlRenderer::keepAhead(const std::string& path, SDL_Texture* uploaded) {
    // A newer decode of the same file replaces an older upload nobody drew.
    const auto [found, isNew] = m_uploadedAhead.emplace(path, uploaded);
    if (!isNew) {
        SDL_DestroyTexture(found->second);
        found->second = uploaded;
    }
}

void SdlRenderer::stillFrame() {
    if (m_renderer) {
        uploadOneDecodedAhead();
    }
}

// Uploads at most one picture a call, which bounds the work added to a frame. Paths whose pixels
// cannot be taken are passed over; the first that can ends the loop, even when its upload fails. A
// failed one is simply not kept, and upload then makes the texture in the usual way at its first
// draw.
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

// Takes the entry out of the map, so the texture belongs to the caller. One whose size differs
// from the Texture's does not match the picture to be drawn and is destroyed; the caller then
// uploads as usual.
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

// Looks in three places: uploads already made, pictures decoded ahead, and last the Texture's own
// pixels. The result stays owned by m_textures, and null tells the caller to draw nothing.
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
    // A picture decoded ahead moves from its path's entry to its Texture's, and the Texture's own
    // pixels are not read for it.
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

// copyPixelsTo is given one block and no row pitch, so the texture's rows must follow each other
// without gaps: a picture 100 pixels wide needs a pitch of exactly 400. A different pitch fails
// the upload.
bool SdlRenderer::fillInPlace(SDL_Texture* uploaded, const Texture& texture) {
    const std::size_t rowBytes = static_cast<std::size_t>(texture.getPixelsWide()) * 4;
    const LockedTexels locked(uploaded);
    return locked && static_cast<std::size_t>(locked.pitch()) == rowBytes &&
           texture.copyPixelsTo(locked.pixels(), rowBytes * texture.getPixelsHigh());
}

bool SdlRenderer::fillByCopy(SDL_Texture* uploaded, const Texture& texture) {
    const std::vector<uint8_t>& pixels = texture.pixels();
    const int width = texture.getPixelsWide();
    // SDL_UpdateTexture reads height times pitch bytes without knowing the vector's size, so a
    // short or empty one must be refused here.
    if (pixels.size() != static_cast<std::size_t>(width) * texture.getPixelsHigh() * 4) {
        return false;
    }
    return SDL_UpdateTexture(uploaded, nullptr, pixels.data(), width * 4) == 0;
}

// A draw of four vertices and six indices is offered to the shortcuts in turn; one that returns
// false has drawn nothing, so the next may try, and SDL's triangles come last. Positions go
// through m_pointsToPixels first, because the shortcuts reason in frame pixels.
void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                                const std::uint16_t* indices, std::size_t indexCount) {
    assert(indexCount % 3 == 0 && "three indices per triangle");
    if (m_hasFailed || vertexCount == 0 || indexCount == 0) {
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = upload(texture);
        // A picture that cannot be uploaded is left out, rather than drawn as a plain coloured
        // shape.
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
    // These two write into the surface directly, so they need m_surface; copyAsSdlWould goes
    // through SDL calls and also serves a software window.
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
        if (sdlTexture &&
            sdlquads::isQuarterTurned(m_scratchVertices[triangle[0]], m_scratchVertices[triangle[1]],
                                      m_scratchVertices[triangle[2]])) {
            // The triangles gathered so far go first, or the turned one would be painted beneath
            // them despite coming later.
            flush(m_scratchIndices.data(), m_scratchIndices.size());
            m_scratchIndices.clear();
            flush(triangle, 3);
            continue;
        }
        m_scratchIndices.insert(m_scratchIndices.end(), triangle, triangle + 3);
    }
    flush(m_scratchIndices.data(), m_scratchIndices.size());
}

// Returns true when the rectangle is dealt with, even if it lies wholly off the surface. Without a
// surface SDL fills it, blended by the mode set in beginFrame.
bool SdlRenderer::fillSolidRectangle(const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    int triangles[6];
    copyQuad(m_scratchVertices, indices, corners, triangles);
    const std::optional<sdlquads::SolidRectangle> rectangle = sdlquads::solidRectangleOf(corners, triangles);
    if (!rectangle) {
        return false;
    }
    const SDL_Color color = corners[0].color;
    if (!m_surface) {
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(m_renderer, &rectangle->pixels);
        return true;
    }
    if (const std::optional<software::PixelRect> clipped = insideFrame(m_surface, rectangle->pixels)) {
        // SDL may still hold earlier draws in its queue; they must reach the surface before it is
        // written directly, or they would land on top of this rectangle.
        SDL_RenderFlush(m_renderer);
        SDL_LockSurface(m_surface);
        software::blendSolidRectangle(rowsOf(m_surface), *clipped, {color.r, color.g, color.b, color.a},
                                      rectangle->splitTopLeftToBottomRight);
        SDL_UnlockSurface(m_surface);
    }
    return true;
}

bool SdlRenderer::copyTexelRectangle(SDL_Texture* uploaded, const std::uint16_t* indices) {
    const std::optional<UntintedQuad> untinted = untintedQuadOf(m_scratchVertices, indices, uploaded);
    if (!untinted) {
        return false;
    }
    const sdlquads::UntintedRectangle* quad = &untinted->rectangle;
    const std::optional<SDL_Rect> texels = sdlquads::texelRectangleOf(
        untinted->textureWidth, untinted->textureHeight, untinted->corners, quad->area, quad->pixels);
    if (!texels) {
        return false;
    }
    const std::optional<software::PixelRect> clipped = insideFrame(m_surface, quad->pixels);
    if (!clipped) {
        return true;
    }
    SDL_RenderFlush(m_renderer);
    const LockedTexels locked(uploaded);
    if (!locked) {
        return false;
    }
    // Skips the texels clipped off at the left and top: a quad at x -5 that shows texels from 16
    // on is clipped to x 0 and starts at texel 16 + 0 + 5 = 21. Rows step by the pitch, columns by
    // four bytes.
    const std::uint8_t* first =
        locked.pixels() + static_cast<std::size_t>(texels->y + clipped->y - quad->pixels.y) * locked.pitch() +
        static_cast<std::size_t>(texels->x + clipped->x - quad->pixels.x) * 4;
    SDL_LockSurface(m_surface);
    software::blendTexelsOver(rowsOf(m_surface), clipped->x, clipped->y, {first, locked.pitch()},
                              clipped->width, clipped->height);
    SDL_UnlockSurface(m_surface);
    return true;
}

// Hands SDL the rectangle that sdlCopyOf has already worked out, so that SDL does not derive it
// from the triangles itself. Unlike copyTexelRectangle, it also takes tinted, scaled and mirrored
// quads.
bool SdlRenderer::copyAsSdlWould(SDL_Texture* uploaded, const std::uint16_t* indices) {
    SDL_Vertex corners[4];
    int triangles[6];
    copyQuad(m_scratchVertices, indices, corners, triangles);
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(uploaded, nullptr, nullptr, &textureWidth, &textureHeight);
    const std::optional<sdlquads::SdlCopy> copy =
        sdlquads::sdlCopyOf(textureWidth, textureHeight, corners, triangles);
    if (!copy) {
        return false;
    }
    const SDL_Color color = corners[0].color;
    if (copy->isFill) {
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(m_renderer, &copy->area);
        return true;
    }
    // The tint stays with the texture after the call, so it is set for each copy, plain white
    // included.
    SDL_SetTextureAlphaMod(uploaded, color.a);
    SDL_SetTextureColorMod(uploaded, color.r, color.g, color.b);
    if (copy->flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(m_renderer, uploaded, &copy->texels, &copy->area);
    } else {
        SDL_RenderCopyExF(m_renderer, uploaded, &copy->texels, &copy->area, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(copy->flip));
    }
    return true;
}

bool SdlRenderer::copyTurnedTexels(SDL_Texture* uploaded, const std::uint16_t* indices) {
    // The pixels the upright twin's quad covers (copyTexelRectangle).
    const std::optional<UntintedQuad> untinted = untintedQuadOf(m_scratchVertices, indices, uploaded);
    if (!untinted) {
        return false;
    }
    const sdlquads::UntintedRectangle* quad = &untinted->rectangle;
    const std::optional<software::TurnedTexels> turned = sdlquads::turnedTexelsOf(
        untinted->textureWidth, untinted->textureHeight, untinted->corners, quad->area, quad->pixels);
    if (!turned) {
        return false;
    }
    const std::optional<software::PixelRect> clipped = insideFrame(m_surface, quad->pixels);
    if (!clipped) {
        return true;
    }
    SDL_RenderFlush(m_renderer);
    {
        // The lock lasts only for this block: once the texels are in the scratch buffer, the blend
        // no longer needs the texture.
        const LockedTexels locked(uploaded);
        if (!locked) {
            return false;
        }
        // The texels turned upright into a scratch block, then blended as the upright twin's are.
        m_scratchTexels.resize(static_cast<std::size_t>(clipped->width) * clipped->height * 4);
        software::copyTurnedUpright({locked.pixels(), locked.pitch()}, *turned, pixelRectOf(quad->pixels),
                                    *clipped, m_scratchTexels.data());
    }
    SDL_LockSurface(m_surface);
    // The scratch rows are packed, so their pitch is the clipped width times four: 32 pixels give
    // 128 bytes.
    software::blendTexelsOver(rowsOf(m_surface), clipped->x, clipped->y,
                              {m_scratchTexels.data(), clipped->width * 4}, clipped->width, clipped->height);
    SDL_UnlockSurface(m_surface);
    return true;
}

// Only a window needs this step; offscreen, the picture is drawn in the surface itself. The clear
// to black colours the bars beside the fitted frame.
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
    // The smaller ratio fits both ways. A 960 by 640 frame in a 1920 by 1080 window has ratios 2
    // and 1.6875, so it is shown 1620 by 1080 at x 150, y 0.
    SDL_FRect shown;
    shown.w = static_cast<float>(m_width) * scale;
    shown.h = static_cast<float>(m_height) * scale;
    shown.x = (static_cast<float>(windowWidth) - shown.w) * 0.5f;
    shown.y = (static_cast<float>(windowHeight) - shown.h) * 0.5f;
    SDL_RenderCopyF(m_renderer, m_frameTarget, nullptr, &shown);
    SDL_RenderPresent(m_renderer);
}

// Gives the frame as packed RGBA rows, or an empty image when there is no positive frame size or
// SDL cannot read the target.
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
        // Copied row by row, because the surface's pitch may be larger than a packed row.
        for (int y = 0; y < m_height; ++y) {
            std::memcpy(image.rgba.data() + y * rowBytes,
                        source + static_cast<std::size_t>(y) * m_surface->pitch, rowBytes);
        }
        SDL_UnlockSurface(m_surface);
        return image;
    }
    // After endFrame the window is the target, so the frame's texture is made the target for the
    // read and the earlier one is put back, also on failure.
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
