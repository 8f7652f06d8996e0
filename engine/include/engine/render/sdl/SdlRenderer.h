#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Texture.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;

namespace engine {

/// Draws textured triangles with SDL2 into a frame of pixels: either offscreen on a software surface
/// (identical pixels on every machine, no display needed) or in a window with an accelerated renderer.
/// The frame is drawn in its own pixel size and scaled to the window when shown. Each texture is uploaded
/// once and kept until the texture goes (or the frame buffer is remade); a file texture's decoded pixels
/// are dropped once uploaded. A picture decoded ahead is uploaded at the start of a frame once its decode
/// has finished (one a frame, not in a frame that remakes the buffer), before any texture of its file is
/// drawn, so the frame a screen opens in does not pay for it. Offscreen, one-colour rectangles and
/// sprites at their texture's own size are blended by the renderer itself, with the arithmetic SDL would
/// use, so every pixel is SDL's.
class SdlRenderer : public Renderer, public TextureReleaseListener {
public:
    /// A renderer drawing on a memory surface; needs no video subsystem. Null with `error` set on failure.
    static std::unique_ptr<SdlRenderer> createOffscreen(std::string& error);
    /// A renderer drawing into a new window of `windowWidth` × `windowHeight` screen pixels; initialises
    /// SDL's video subsystem. Null with `error` set on failure.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int windowWidth,
                                                     int windowHeight, std::string& error);
    /// Destroys the textures, the renderer and the window (or surface).
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Clears the frame (remade when its pixel size changes) and remembers the points-to-pixels mapping.
    void beginFrame(const FrameSetup& setup) override;
    /// A window shows the frame scaled to fit.
    void endFrame() override;
    /// Uploads one picture decoded ahead, as a frame's start does.
    void stillFrame() override;
    /// Draws the triangles, uploading `texture`'s pixels on first use.
    void drawTriangles(const Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                       const std::uint16_t* indices, std::size_t indexCount) override;

    /// The pixels of the last frame drawn, in the frame's own size (not the window's); empty before any.
    Image readPixels() const;
    /// True when the last frame's buffer could not be made (nothing was drawn).
    bool hasFailed() const { return m_hasFailed; }
    /// True when this renderer draws into a window.
    bool isWindowed() const { return m_window != nullptr; }
    /// The window, or null offscreen.
    SDL_Window* getWindow() const { return m_window; }
    /// Width of the current frame in pixels.
    int getFrameWidth() const { return m_width; }
    /// Height of the current frame in pixels.
    int getFrameHeight() const { return m_height; }
    /// Number of textures uploaded and kept right now (a picture that failed to decode counts too).
    std::size_t getTextureCount() const { return m_textures.size(); }
    /// Number of pictures decoded ahead and uploaded that no texture has drawn yet.
    std::size_t getUploadedAheadCount() const { return m_uploadedAhead.size(); }

    /// Destroys the upload of `texture`, which is going.
    void textureReleased(const Texture& texture) override;

private:
    SdlRenderer();
    bool makeFrameBuffer(int width, int height);
    void destroyTextures();
    SDL_Texture* upload(const Texture* texture);
    /// Uploads one picture whose decode ahead has finished, keyed by its file until a texture draws it.
    void uploadOneDecodedAhead();
    /// Keeps `uploaded` as the picture of `path` decoded ahead, until a texture of that file draws it.
    void keepAhead(const std::string& path, SDL_Texture* uploaded);
    /// The texture decoded ahead for `texture`'s file, if it has its size.
    SDL_Texture* takeAhead(const Texture& texture);
    /// A new texture of the software or accelerated kind, blended and linearly scaled; null on failure.
    SDL_Texture* createTexture(int width, int height, const std::string& name);
    /// Writes the texture's pixels straight into the locked memory of a software texture.
    bool fillInPlace(SDL_Texture* uploaded, const Texture& texture);
    /// Copies the texture's pixels into an accelerated texture.
    bool fillByCopy(SDL_Texture* uploaded, const Texture& texture);
    /// The fast path for solid rectangles (dimmers, backdrops): fills the four scratch vertices' quad as
    /// one rectangle when its two triangles are exactly that, with the triangles' pixels; false (nothing
    /// drawn) otherwise.
    bool fillSolidRectangle(const std::uint16_t* indices);
    /// The fast path for textured rectangles at the texture's own size (sprites at a scale of one, untinted):
    /// blends the scratch vertices' quad straight into the offscreen surface with the arithmetic SDL uses
    /// for it; false (nothing drawn) when the quad is anything else.
    bool copyTexelRectangle(SDL_Texture* uploaded, const std::uint16_t* indices);
    /// The same for a quad whose texels run across the screen's axes (a frame a packer stored turned):
    /// blended one to one as its upright twin would be; false (nothing drawn) otherwise.
    bool copyTurnedTexels(SDL_Texture* uploaded, const std::uint16_t* indices);
    /// A textured quad that SDL's software renderer draws as one copy of a texel rectangle (an
    /// axis-aligned rectangle split from top left to bottom right, in one colour, not quarter-turned):
    /// the same copy, its rectangle worked out here; false (nothing drawn) for any other quad.
    bool copyAsSdlWould(SDL_Texture* uploaded, const std::uint16_t* indices);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;      // offscreen frame buffer
    SDL_Texture* m_frameTarget = nullptr;  // window frame buffer, scaled onto the window
    int m_width = 0;
    int m_height = 0;
    bool m_ownsVideo = false;
    bool m_hasFailed = false;
    bool m_isSoftware = false;  // SDL's software renderer, offscreen or in the window
    AffineTransform m_pointsToPixels;
    std::vector<SDL_Vertex> m_scratchVertices;
    std::vector<int> m_scratchIndices;
    std::vector<std::uint8_t> m_scratchTexels;  // turned texels, upright (copyTurnedTexels)
    // Keyed without a reference (see Texture.h); null for a picture that failed to decode.
    std::map<const Texture*, SDL_Texture*> m_textures;
    // Pictures decoded ahead and uploaded, by file, waiting for the first texture of that file to draw.
    std::map<std::string, SDL_Texture*> m_uploadedAhead;
};

}  // namespace engine
