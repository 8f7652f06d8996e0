list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EndingScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneButtons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SheetFrames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteSheetUse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TitleScene.cpp
)

# The game screen.
list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameScene.cpp
)
