# Third-party packages (Debian 12), each wrapped into one INTERFACE target `lr_tp_<name>`.
# Only platform/ targets link these; game folders never see their include paths.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 CONFIG REQUIRED)

set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)

pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

# Bullet's own package config is broken on Debian; the MODULE finder works.
find_package(Bullet MODULE REQUIRED)

find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(simdjson CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
find_package(TinyGLTF CONFIG REQUIRED)

find_package(GTest CONFIG REQUIRED)
find_package(benchmark CONFIG REQUIRED)

# lr_tp_wrap(<name> [TARGETS imported...] [INCLUDES dir...] [LIBRARIES lib...])
# Creates lr_tp_<name>; every include directory is re-declared SYSTEM so that third-party
# headers never trip our -Werror warnings.
function(lr_tp_wrap name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TARGETS;INCLUDES;LIBRARIES")
  set(tgt lr_tp_${name})
  add_library(${tgt} INTERFACE)
  foreach(imported IN LISTS arg_TARGETS)
    get_target_property(dirs ${imported} INTERFACE_INCLUDE_DIRECTORIES)
    if(dirs)
      target_include_directories(${tgt} SYSTEM INTERFACE ${dirs})
    endif()
    target_link_libraries(${tgt} INTERFACE ${imported})
  endforeach()
  if(arg_INCLUDES)
    target_include_directories(${tgt} SYSTEM INTERFACE ${arg_INCLUDES})
  endif()
  if(arg_LIBRARIES)
    target_link_libraries(${tgt} INTERFACE ${arg_LIBRARIES})
  endif()
endfunction()

lr_tp_wrap(sdl2 TARGETS SDL2::SDL2)
lr_tp_wrap(gl TARGETS OpenGL::GL OpenGL::EGL)
lr_tp_wrap(imgui TARGETS PkgConfig::IMGUI)
lr_tp_wrap(stb TARGETS PkgConfig::STB)
lr_tp_wrap(httplib TARGETS PkgConfig::HTTPLIB LIBRARIES Threads::Threads)
lr_tp_wrap(bullet INCLUDES ${BULLET_INCLUDE_DIRS} LIBRARIES ${BULLET_LIBRARIES})
lr_tp_wrap(openal TARGETS OpenAL::OpenAL)
lr_tp_wrap(alsa TARGETS PkgConfig::ALSA)
lr_tp_wrap(curl TARGETS CURL::libcurl)
lr_tp_wrap(openssl TARGETS OpenSSL::Crypto OpenSSL::SSL)
lr_tp_wrap(json TARGETS nlohmann_json::nlohmann_json)
lr_tp_wrap(simdjson TARGETS simdjson::simdjson)
lr_tp_wrap(pugixml TARGETS pugixml::pugixml)
lr_tp_wrap(tinygltf TARGETS TinyGLTF::TinyGLTF)
