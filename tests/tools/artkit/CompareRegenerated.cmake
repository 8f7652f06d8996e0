# Fails unless every file the art kit wrote into REGENERATED is byte for byte the committed one in
# COMMITTED (the icons, kept elsewhere, are compared by their own tests).
#   cmake -DREGENERATED=... -DCOMMITTED=... -P CompareRegenerated.cmake
get_filename_component(REGENERATED "${REGENERATED}" ABSOLUTE)
get_filename_component(COMMITTED "${COMMITTED}" ABSOLUTE)
file(GLOB_RECURSE written RELATIVE "${REGENERATED}" "${REGENERATED}/*")
list(FILTER written EXCLUDE REGEX "^icons/")
set(differing)
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${REGENERATED}/${name}" "${COMMITTED}/${name}"
    RESULT_VARIABLE different OUTPUT_QUIET ERROR_QUIET)
  if(different)
    list(APPEND differing "${name}")
  endif()
endforeach()
list(LENGTH written count)
if(count EQUAL 0)
  message(FATAL_ERROR "nothing regenerated in ${REGENERATED}")
endif()
if(differing)
  list(JOIN differing "\n  " text)
  message(FATAL_ERROR "regenerated files that differ from the committed ones:\n  ${text}")
endif()
message(STATUS "${count} regenerated files, each the committed one")
