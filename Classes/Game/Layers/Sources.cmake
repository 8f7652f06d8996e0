# The board and its touch input.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StageReader.cpp
)

# Overlays of the game screen.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ModalLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PauseLayer.cpp
)
