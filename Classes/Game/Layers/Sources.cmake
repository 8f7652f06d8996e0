# The board and its touch input.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputLayer.cpp
)
