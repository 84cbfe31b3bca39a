bovalo_add_test(test_pagelayer ${CMAKE_CURRENT_LIST_DIR}/test_pagelayer.cpp)
bovalo_add_test(test_printdocuments ${CMAKE_CURRENT_LIST_DIR}/test_printdocuments.cpp)
bovalo_add_test(test_printrules ${CMAKE_CURRENT_LIST_DIR}/test_printrules.cpp)
bovalo_add_test(test_printwindows ${CMAKE_CURRENT_LIST_DIR}/test_printwindows.cpp ${CMAKE_CURRENT_LIST_DIR}/printfixture.h)
