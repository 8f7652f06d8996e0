# The game's .deb: `cpack -G DEB` in a build folder (after building). Only the `game` install component
# goes in: the program (in /usr/games), its assets, the menu entry, the icons, the manual page, the
# copyright file and the changelog; never tests or tools.
set(CPACK_PACKAGE_NAME zentrova)
set(CPACK_PACKAGE_VENDOR "Zentrova")
set(CPACK_PACKAGE_CONTACT "Zentrova maintainers <maintainers@zentrova.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-car parking puzzle")
# CPack writes the description as it is: each line below becomes one line of the control file.
set(CPACK_PACKAGE_DESCRIPTION "A parking lot seen from above and 200 stages: drag the cars along their
lanes until the red car can drive out.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps (dpkg-dev), not from a list kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# `--renderer gles` needs Mesa's EGL and GL drivers; software drawing works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
# A game's program lives in /usr/games; an install to any other prefix keeps bin/.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/ZentrovaPackageGames.cmake")
include(CPack)
