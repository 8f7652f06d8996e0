# Every third-party library comes from Debian's packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(box2d REQUIRED)
pkg_check_modules(ZSTD IMPORTED_TARGET libzstd)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)

# stb is header-only in Debian's libstb-dev.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(zentrova_stb INTERFACE)
target_include_directories(zentrova_stb SYSTEM INTERFACE "${STB_INCLUDE_DIR}")

if(ZENTROVA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZENTROVA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
