# The phone build on Linux: Debian's clang and libc++, the C++ library linked in statically, for one ABI
# of an Android app (ZENTROVA_PHONE_ABI: x86_64, arm64-v8a or armeabi-v7a). It builds what the NDK's
# toolchain file builds, against Debian's multiarch libraries instead of the NDK's sysroot; the foreign
# ABIs' programs and tests run under qemu-user.
set(ZENTROVA_PHONE ON CACHE BOOL "Build the phone library and its tests the way an app's native build does")
set(ZENTROVA_PHONE_ABI "x86_64" CACHE STRING "Android ABI: x86_64, arm64-v8a or armeabi-v7a")
# The compiler checks read this file again in projects of their own: they get the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZENTROVA_PHONE_ABI ZENTROVA_PHONE_SYSROOT
  ZENTROVA_PHONE_LIBCXX_DIR)

if(ZENTROVA_PHONE_ABI STREQUAL "x86_64")
  set(ZENTROVA_PHONE_SYSTEM_PROCESSOR x86_64)
  set(ZENTROVA_PHONE_TRIPLE x86_64-linux-gnu)
  set(phone_cpu_flags "")
elseif(ZENTROVA_PHONE_ABI STREQUAL "arm64-v8a")
  set(ZENTROVA_PHONE_SYSTEM_PROCESSOR aarch64)
  set(ZENTROVA_PHONE_TRIPLE aarch64-linux-gnu)
  set(ZENTROVA_PHONE_QEMU qemu-aarch64)
  set(phone_cpu_flags "")
elseif(ZENTROVA_PHONE_ABI STREQUAL "armeabi-v7a")
  set(ZENTROVA_PHONE_SYSTEM_PROCESSOR armv7l)
  set(ZENTROVA_PHONE_TRIPLE arm-linux-gnueabihf)
  set(ZENTROVA_PHONE_QEMU qemu-arm)
  # The NDK's armeabi-v7a: ARMv7-A with VFPv3-D16 and NEON, Thumb-2 code.
  set(phone_cpu_flags "-march=armv7-a -mfpu=neon -mthumb")
else()
  message(FATAL_ERROR "unknown phone ABI '${ZENTROVA_PHONE_ABI}' (x86_64, arm64-v8a or armeabi-v7a)")
endif()

# A foreign CPU is cross-compiled; the machine's own is a native build, so that its programs run as they are.
if(NOT ZENTROVA_PHONE_SYSTEM_PROCESSOR STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  set(CMAKE_SYSTEM_NAME Linux)
  set(CMAKE_SYSTEM_PROCESSOR ${ZENTROVA_PHONE_SYSTEM_PROCESSOR})
endif()

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${ZENTROVA_PHONE_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZENTROVA_PHONE_TRIPLE})

# libc++'s headers for the target (the target's own copy of Debian's libc++-14-dev, see scripts/phone-build).
set(ZENTROVA_PHONE_LIBCXX_DIR "/usr/lib/llvm-14/lib" CACHE PATH "Folder of the target's libc++.a and libc++abi.a")
set(CMAKE_C_FLAGS_INIT "${phone_cpu_flags} -fPIC")
set(CMAKE_CXX_FLAGS_INIT "${phone_cpu_flags} -fPIC -stdlib=libc++")
# As the NDK does: no C++ library by default, libc++ and libc++abi from their static archives instead
# (the unwinder is libgcc_s's on Linux, the NDK's runtime's on a phone).
set(phone_link "-fuse-ld=lld -nostdlib++ -L${ZENTROVA_PHONE_LIBCXX_DIR} -Wl,--as-needed")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${phone_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${phone_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${phone_link}")
# On armeabi-v7a libc++abi unwinds with LLVM's libunwind (ARM's own exception tables), linked in too as
# the NDK does there.
set(phone_unwind "")
if(ZENTROVA_PHONE_ABI STREQUAL "armeabi-v7a")
  set(phone_unwind "-lunwind")
endif()
set(CMAKE_CXX_STANDARD_LIBRARIES "-Wl,-Bstatic -lc++ -lc++abi ${phone_unwind} -Wl,-Bdynamic -ldl" CACHE STRING "" FORCE)

# A foreign ABI: Debian's packages for it unpacked into a sysroot (see scripts/phone-build); its programs
# run under qemu-user, which finds their loader and libraries there.
set(ZENTROVA_PHONE_SYSROOT "" CACHE PATH "Sysroot of the target's libraries (a foreign ABI only)")
if(ZENTROVA_PHONE_QEMU)
  if(NOT ZENTROVA_PHONE_SYSROOT)
    message(FATAL_ERROR "the ${ZENTROVA_PHONE_ABI} build needs ZENTROVA_PHONE_SYSROOT")
  endif()
  set(CMAKE_SYSROOT "${ZENTROVA_PHONE_SYSROOT}")
  set(CMAKE_LIBRARY_ARCHITECTURE ${ZENTROVA_PHONE_TRIPLE})
  find_program(ZENTROVA_PHONE_QEMU_PROGRAM ${ZENTROVA_PHONE_QEMU} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${ZENTROVA_PHONE_QEMU_PROGRAM};-L;${ZENTROVA_PHONE_SYSROOT}")
  # Mesa's llvmpipe, run by qemu-arm, takes floor() wrongly (tests/phone/GlesFloorAcrossCpus.c): the
  # 32-bit programs draw with its softpipe, which draws what llvmpipe draws on x86-64.
  if(ZENTROVA_PHONE_ABI STREQUAL "armeabi-v7a")
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E GALLIUM_DRIVER=softpipe)
  endif()
  set(CMAKE_FIND_ROOT_PATH "${ZENTROVA_PHONE_SYSROOT}")
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
endif()

# Libraries built for the phone (Box2D, pugixml, libspng, GoogleTest and the static C archives) come
# before the machine's.
set(ZENTROVA_PHONE_DEPS_DIR "" CACHE PATH "Prefix of the dependencies built for this ABI")
if(ZENTROVA_PHONE_DEPS_DIR)
  list(PREPEND CMAKE_PREFIX_PATH "${ZENTROVA_PHONE_DEPS_DIR}")
endif()
