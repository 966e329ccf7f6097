# The web build's dependencies, as the targets and variables the native build gets from its find
# modules. SDL2, Bullet and Recast/Detour come from QUORVEX_WEB_DEPS, the prefix that
# tools/web/deps.sh builds; the header-only libraries (glm, nlohmann/json, stb) are Debian's own
# headers, each reached through a folder of its own so the rest of /usr/include stays out of the
# WebAssembly compiler's view; OpenAL and OpenGL ES are Emscripten's own libraries.
if(NOT QUORVEX_WEB_DEPS OR NOT EXISTS "${QUORVEX_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "QUORVEX_WEB_DEPS must name the web libraries' prefix (tools/web/deps.sh builds it)")
endif()

set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
foreach(dir glm nlohmann)
  file(MAKE_DIRECTORY ${web_headers}/${dir})
  if(NOT EXISTS ${web_headers}/${dir}/include/${dir})
    file(MAKE_DIRECTORY ${web_headers}/${dir}/include)
    file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir}/include/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers}/glm/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers}/nlohmann/include)

# stb ships as headers plus a native library; the web build compiles the three parts it uses.
file(WRITE ${CMAKE_BINARY_DIR}/web-stb.c
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
     "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n")
enable_language(C)
add_library(web_stb STATIC ${CMAKE_BINARY_DIR}/web-stb.c)
target_include_directories(web_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS web_stb)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${QUORVEX_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${QUORVEX_WEB_DEPS}/lib/libSDL2.a)

add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_libraries(OpenAL::OpenAL INTERFACE openal)

add_library(Threads::Threads INTERFACE IMPORTED)

set(BULLET_INCLUDE_DIRS ${QUORVEX_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${QUORVEX_WEB_DEPS}/lib/libBulletDynamics.a ${QUORVEX_WEB_DEPS}/lib/libBulletCollision.a
                     ${QUORVEX_WEB_DEPS}/lib/libLinearMath.a)
set(RECAST_INCLUDE_DIR ${QUORVEX_WEB_DEPS}/include/recastnavigation)
set(RECAST_LIBRARIES ${QUORVEX_WEB_DEPS}/lib/libDetourCrowd.a ${QUORVEX_WEB_DEPS}/lib/libDetour.a
                     ${QUORVEX_WEB_DEPS}/lib/libRecast.a)
