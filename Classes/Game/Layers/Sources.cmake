# Overlays of the game screen.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ModalLayer.cpp
)
