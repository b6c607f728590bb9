# Run as a test (cmake -P): the cases and helpers that every backend builds, the files directly in
# tests/platform/vcl and tests/ui, include no header of a backend (platform/vcl/qt/, .../win32/) and
# none of a toolkit. The compile check (vcl_shared_cases_without_toolkit) cannot see a backend header
# that only declares toolkit types; this can.
set(offenders "")
foreach(dir ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../../ui)
  file(GLOB files ${dir}/*.cpp ${dir}/*.h)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt/|[^\">]*/(qt|win32)/|[Ww]indows\\.h)")
    foreach(line ${lines})
      list(APPEND offenders "${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" shown)
  message(FATAL_ERROR "a shared case includes a backend's or a toolkit's header:\n${shown}")
endif()
