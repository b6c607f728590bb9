include_guard(GLOBAL)

# The cases of the form library, and of the forms where the forms are built, that hold on every
# backend: they name no toolkit and reach the windows only through FormDriver.h. A backend's test
# directory builds them into its own test program:
#
#   include(${PROJECT_SOURCE_DIR}/tests/platform/vcl/SharedCases.cmake)
#   add_library(my_form_driver STATIC MyFormDriver.cpp)          # implements FormDriver.h
#   target_link_libraries(my_form_driver PUBLIC driveusage_vcl PRIVATE <the backend>)
#   add_executable(my_vcl_tests)
#   target_link_libraries(my_vcl_tests PRIVATE driveusage_vcl_shared_cases my_form_driver GTest::gtest_main)
#   add_executable(my_ui_tests)                                    # where driveusage_ui exists
#   target_link_libraries(my_ui_tests PRIVATE driveusage_ui_shared_cases my_form_driver GTest::gtest_main)
#
# The sources are compiled in the consuming program, so each backend builds them with its own flags.
# The application's title is the executable's base name; the cases learn the program's name from the
# consuming target's, so a test program keeps OUTPUT_NAME unset.
add_library(driveusage_vcl_shared_cases INTERFACE)
target_sources(driveusage_vcl_shared_cases INTERFACE
  ${CMAKE_CURRENT_LIST_DIR}/AlignLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BevelLinesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CanvasTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventOrderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HighContrastTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenFitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimerTest.cpp
)
target_link_libraries(driveusage_vcl_shared_cases INTERFACE driveusage_vcl GTest::gtest)
target_compile_definitions(driveusage_vcl_shared_cases INTERFACE
  DRIVEUSAGE_TEST_PROGRAM="$<TARGET_PROPERTY:NAME>")

if(TARGET driveusage_ui)
  include(${CMAKE_CURRENT_LIST_DIR}/../../ui/SharedCases.cmake)
endif()
