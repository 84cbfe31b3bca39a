# HTML report documents, search, origin and whereabouts views: the logic in bovalo_core, the
# windows and the printing of the documents in bovalo_ui.
target_sources(bovalo_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/htmlreport.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlreport.h
  ${CMAKE_CURRENT_LIST_DIR}/reportdocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/reportdocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/animaldocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/animaldocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/consistency.cpp ${CMAKE_CURRENT_LIST_DIR}/consistency.h
  ${CMAKE_CURRENT_LIST_DIR}/search.cpp ${CMAKE_CURRENT_LIST_DIR}/search.h
  ${CMAKE_CURRENT_LIST_DIR}/searchhitmodel.cpp ${CMAKE_CURRENT_LIST_DIR}/searchhitmodel.h
  ${CMAKE_CURRENT_LIST_DIR}/detailcards.cpp ${CMAKE_CURRENT_LIST_DIR}/detailcards.h
  ${CMAKE_CURRENT_LIST_DIR}/cards.cpp ${CMAKE_CURRENT_LIST_DIR}/cards.h
  ${CMAKE_CURRENT_LIST_DIR}/mainwindowhooks.h)
target_sources(bovalo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/htmlprinting.cpp ${CMAKE_CURRENT_LIST_DIR}/htmlprinting.h
  ${CMAKE_CURRENT_LIST_DIR}/tmeldungsliste.cpp ${CMAKE_CURRENT_LIST_DIR}/tmeldungsliste.h
  ${CMAKE_CURRENT_LIST_DIR}/terfassung.cpp ${CMAKE_CURRENT_LIST_DIR}/terfassung.h
  ${CMAKE_CURRENT_LIST_DIR}/tmeldungen.cpp ${CMAKE_CURRENT_LIST_DIR}/tmeldungen.h
  ${CMAKE_CURRENT_LIST_DIR}/tsuchen.cpp ${CMAKE_CURRENT_LIST_DIR}/tsuchen.h)
