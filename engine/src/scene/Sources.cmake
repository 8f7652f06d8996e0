# Content nodes: sprites, labels, menus, tile maps.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
)
