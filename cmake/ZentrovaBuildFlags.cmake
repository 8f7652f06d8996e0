# The build flags a Debian package is built with (dpkg-buildflags, every hardening feature: stack
# protector, fortify, format checks, relro, bind-now; PIE is the compiler's default), for release builds
# on a Debian machine, so that what `cpack` packages is hardened. The optimisation and debug levels stay
# those of the build type. In every build, the source and build folders are mapped out of the objects
# (file names in debug information and in messages), so that an installed program names no folder of the
# machine it was built on and its bytes do not depend on the folder it is built in.
find_program(ZENTROVA_DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags)
set(buildflags_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZENTROVA_SANITIZE AND NOT CMAKE_CROSSCOMPILING
   AND ZENTROVA_DPKG_BUILDFLAGS_PROGRAM)
  set(buildflags_default ON)
endif()
option(ZENTROVA_DPKG_BUILDFLAGS "Build with the hardening flags of dpkg-buildflags, as the .deb is"
  ${buildflags_default})

function(zentrova_dpkg_buildflag out name)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "${ZENTROVA_DPKG_BUILDFLAGS_PROGRAM}" --get ${name}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  # The build type chooses -O and -g; the prefix map below names this build's own folders.
  string(REGEX REPLACE "(^| )(-g|-O[0-9s]?|-ffile-prefix-map=[^ ]*)( |$)" " " flags " ${flags} ")
  string(REGEX REPLACE "(^| )(-g|-O[0-9s]?|-ffile-prefix-map=[^ ]*)( |$)" " " flags "${flags}")
  string(STRIP "${flags}" flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

if(ZENTROVA_DPKG_BUILDFLAGS)
  zentrova_dpkg_buildflag(cppflags CPPFLAGS)
  zentrova_dpkg_buildflag(cflags CFLAGS)
  zentrova_dpkg_buildflag(cxxflags CXXFLAGS)
  zentrova_dpkg_buildflag(ldflags LDFLAGS)
  set(CMAKE_C_FLAGS "${CMAKE_C_FLAGS} ${cppflags} ${cflags}")
  set(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS} ${cppflags} ${cxxflags}")
  set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} ${ldflags}")
  set(CMAKE_SHARED_LINKER_FLAGS "${CMAKE_SHARED_LINKER_FLAGS} ${ldflags}")
endif()

# The last matching map wins: the build folder may lie inside the source folder.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
