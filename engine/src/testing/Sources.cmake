# The headless harness goes into its own library, `engine_testing`, so that only tests link it.
list(APPEND ENGINE_TESTING_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessHarness.cpp
)
