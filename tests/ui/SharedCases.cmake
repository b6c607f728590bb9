include_guard(GLOBAL)

# The cases of the two forms that hold on every backend, built into a backend's test program as
# tests/platform/vcl/SharedCases.cmake says (which includes this file where the forms are built).
add_library(driveusage_ui_shared_cases INTERFACE)
target_sources(driveusage_ui_shared_cases INTERFACE
  ${CMAKE_CURRENT_LIST_DIR}/AccessibleTextsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BarChartTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DetailsDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrivePlaceTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FillWatchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveDrivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowSpaceAlarmTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsageDiscTest.cpp
)
target_link_libraries(driveusage_ui_shared_cases INTERFACE driveusage_ui GTest::gtest)
