list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Layer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayerColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeDump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransitionFade.cpp
)

# Content nodes: sprites, labels, menus, tile maps.
list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuItemSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuItemToggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TMXLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TMXObjectGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TMXTiledMap.cpp
)
