list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ContactListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyBodySprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GB2ShapeCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsDebugLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsSprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PieceNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerBodySprite.cpp
)
