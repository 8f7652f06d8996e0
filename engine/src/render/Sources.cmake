list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/null/NullRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp
)

list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ArtFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BitmapFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameGate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GLContextAttrs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuadBatch.cpp
)
list(APPEND ENGINE_SDL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlQuads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sdl/SoftwareBlend.cpp
)
# OpenGL ES 2 renderer (-> `engine_gles`) and the headless EGL context (-> `engine_egl`, desktop only).
list(APPEND ENGINE_GLES_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gles/GlesProgram.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gles/GlesRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gles/PixelSnap.cpp
)
list(APPEND ENGINE_EGL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/gles/EglContext.cpp
)
