# nlohmann_json for the WebAssembly build: Debian's header-only library
# (nlohmann-json3-dev), seen through a folder that holds nothing else, so that
# the cross build never searches the host's /usr/include (whose C library
# headers are not emscripten's).
if(NOT EXISTS /usr/include/nlohmann/json.hpp)
  set(nlohmann_json_FOUND FALSE)
  return()
endif()
set(_floseq_nlohmann ${CMAKE_BINARY_DIR}/nlohmann_json_include)
file(MAKE_DIRECTORY ${_floseq_nlohmann})
if(NOT EXISTS ${_floseq_nlohmann}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${_floseq_nlohmann}/nlohmann SYMBOLIC)
endif()
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${_floseq_nlohmann})
endif()
