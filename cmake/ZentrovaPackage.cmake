# The game's .deb: `cpack -G DEB` in a build folder (after building). Only the `game` install component
# goes in: the program, its assets, the menu entry, the icons and the manual page; never tests or tools.
set(CPACK_PACKAGE_NAME zentrova)
set(CPACK_PACKAGE_VENDOR "Zentrova")
set(CPACK_PACKAGE_CONTACT "Zentrova maintainers <maintainers@zentrova.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding-car parking puzzle")
set(CPACK_PACKAGE_DESCRIPTION
  "A parking lot seen from above and 200 stages: drag the cars along their lanes until the red car can drive out.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links come from dpkg-shlibdeps (dpkg-dev), not from a list kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
