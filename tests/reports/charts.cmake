# The herd over time: figures, window, printing, PNG, the menu and the tool.
bovalo_add_test(test_herdchart
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_herdchart.cpp)
target_include_directories(test_herdchart PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../app)
add_dependencies(test_herdchart bovalo-tool)
target_compile_definitions(test_herdchart PRIVATE BOVALO_TOOL_PATH="$<TARGET_FILE:bovalo-tool>")
