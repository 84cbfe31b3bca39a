# HTML report documents, search, origin and whereabouts views (logic in bovalo_core, windows in
# bovalo_ui).
target_sources(bovalo_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/htmlreport.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlreport.h
  ${CMAKE_CURRENT_LIST_DIR}/reportdocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/reportdocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/animaldocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/animaldocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/search.cpp ${CMAKE_CURRENT_LIST_DIR}/search.h)
