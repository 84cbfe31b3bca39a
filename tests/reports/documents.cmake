bovalo_add_test(test_reportdocuments
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_reportdocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_animaldocuments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_search.cpp)

bovalo_add_test(test_reportwindows
  ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h
  ${CMAKE_CURRENT_LIST_DIR}/test_reportwindows.cpp)
