# The version of Debian's nlohmann_json, read from its header.
file(STRINGS /usr/include/nlohmann/detail/abi_macros.hpp _floseq_nlohmann_v
     REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) ")
string(REGEX REPLACE ".*MAJOR ([0-9]+).*MINOR ([0-9]+).*PATCH ([0-9]+).*" "\\1.\\2.\\3"
       PACKAGE_VERSION "${_floseq_nlohmann_v}")
if(PACKAGE_FIND_VERSION_MAJOR EQUAL 3 AND PACKAGE_VERSION MATCHES "^3\\.")
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
