# What the Windows build takes from the Debian machine it is made on, which has no MinGW packages
# of nlohmann/json or GoogleTest.

# nlohmann/json is header-only, but Debian's package puts all of /usr/include on the include path,
# where glibc's headers then win over MinGW's. A folder holding only nlohmann/ takes its place, with
# a package file of our own so that find_package(nlohmann_json) finds that folder.
set(_json_root ${CMAKE_BINARY_DIR}/windows-deps/nlohmann_json)
file(MAKE_DIRECTORY ${_json_root}/include)
file(CREATE_LINK /usr/include/nlohmann ${_json_root}/include/nlohmann SYMBOLIC)
file(WRITE ${_json_root}/nlohmann_jsonConfig.cmake [=[
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/include)
endif()
]=])
configure_file(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake
               ${_json_root}/nlohmann_jsonConfigVersion.cmake COPYONLY)
set(nlohmann_json_DIR ${_json_root} CACHE PATH "nlohmann/json for the Windows build" FORCE)

# GoogleTest built from Debian's sources with the same compiler; an empty package file lets
# find_package(GTest) take the targets that this defines.
if(DRIVEUSAGE_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(_gtest_root ${CMAKE_BINARY_DIR}/windows-deps/GTest)
  file(WRITE ${_gtest_root}/GTestConfig.cmake "# The targets come from /usr/src/googletest.\n")
  set(GTest_DIR ${_gtest_root} CACHE PATH "GoogleTest for the Windows build" FORCE)
endif()
