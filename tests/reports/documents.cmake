bovalo_add_test(test_reportdocuments
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_reportdocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_animaldocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_consistency.cpp)

bovalo_add_test(test_reportwindows
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/progresswatch.h
  ${CMAKE_CURRENT_LIST_DIR}/test_reportwindows.cpp)

# The command-line tests run the built tool.
bovalo_add_test(test_reporttool
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_reporttool.cpp)
add_dependencies(test_reporttool bovalo-tool)
target_compile_definitions(test_reporttool PRIVATE BOVALO_TOOL_PATH="$<TARGET_FILE:bovalo-tool>")

# The windows opened from the real main window.
bovalo_add_test(test_mainwindowreports
  ${CMAKE_CURRENT_LIST_DIR}/test_mainwindowreports.cpp)
target_include_directories(test_mainwindowreports PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../app)
