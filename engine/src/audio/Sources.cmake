list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/AudioEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingAudioEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/null/NullAudioEngine.cpp
)
list(APPEND ENGINE_SDL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/sdl/SdlAudioEngine.cpp
)
