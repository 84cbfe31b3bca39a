# The herd over time: the monthly figures in bovalo_core, the drawing (which also serves printing,
# PNG and PDF) beside the page layer in bovalo_print, the window in bovalo_ui.
target_sources(bovalo_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/herdhistory.cpp ${CMAKE_CURRENT_LIST_DIR}/herdhistory.h)
target_sources(bovalo_print PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/herdchart.cpp ${CMAKE_CURRENT_LIST_DIR}/herdchart.h)
target_sources(bovalo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/therdenentwicklung.cpp ${CMAKE_CURRENT_LIST_DIR}/therdenentwicklung.h)
