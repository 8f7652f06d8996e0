# JNI configuration: the Java class paths of the host's classes are build settings, and the exported
# native entry points are named from them by the JNI rule.
if(ANDROID)
  # The NDK's sysroot has jni.h; the platform provides the VM.
  set(JNI_INCLUDE_DIRS "")
elseif(ZENTROVA_PHONE)
  # The phone build on Linux takes only the JDK's headers: the library links to no VM.
  find_path(ZENTROVA_JNI_INCLUDE_DIR jni.h REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(JNI_INCLUDE_DIRS "${ZENTROVA_JNI_INCLUDE_DIR}" "${ZENTROVA_JNI_INCLUDE_DIR}/linux")
else()
  find_package(JNI REQUIRED COMPONENTS JVM)
endif()

set(ZENTROVA_JNI_ACTIVITY_CLASS "com/zentrova/game/AppActivity" CACHE STRING
  "Class path of the host activity class whose static methods the game calls")
set(ZENTROVA_JNI_VIDEOAD_CLASS "com/zentrova/game/VideoAdActivity" CACHE STRING
  "Class path of the video-advertisement activity class")
set(ZENTROVA_JNI_ENGINE_CLASS "com/zentrova/game/ZentrovaEngine" CACHE STRING
  "Class path of the class whose native methods drive the engine")
set(ZENTROVA_JNI_AUDIO_CLASS "com/zentrova/game/HostAudio" CACHE STRING
  "Class path of the host's audio class whose static methods play music and effects")

# The JNI short name of a class path: "_" -> "_1", "/" -> "_", prefixed "Java_" (ASCII letters,
# digits, "_" and "/" only).
function(zentrova_jni_mangle classPath outVar)
  if(NOT classPath MATCHES "^[A-Za-z0-9_/]+$")
    message(FATAL_ERROR "JNI class path '${classPath}' may only hold ASCII letters, digits, '_' and '/'")
  endif()
  string(REPLACE "_" "_1" mangled "${classPath}")
  string(REPLACE "/" "_" mangled "${mangled}")
  set(${outVar} "Java_${mangled}" PARENT_SCOPE)
endfunction()

zentrova_jni_mangle("${ZENTROVA_JNI_VIDEOAD_CLASS}" ZENTROVA_JNI_VIDEOAD_PREFIX)
zentrova_jni_mangle("${ZENTROVA_JNI_ENGINE_CLASS}" ZENTROVA_JNI_ENGINE_PREFIX)
set(ZENTROVA_JNI_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/cmake/JniNames.h.in" "${ZENTROVA_JNI_GENERATED_DIR}/zentrova/JniNames.h" @ONLY)
