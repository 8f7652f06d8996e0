list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/EventDispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventListenerTouchAllAtOnce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventListenerTouchOneByOne.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Touch.cpp
)
