list(APPEND GAME_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CommonFunction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Encryption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalizedStrings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateUserDefault.cpp
)
# The JNI library's own source: the platform's start hook.
set(GAME_JNI_MAIN ${CMAKE_CURRENT_LIST_DIR}/AndroidMain.cpp)
