# The page layer with everything printed on it. The page layer and the print seam need QtGui
# (QPainter, QPdfWriter) but no widgets, so they form their own library that the window program
# and bovalo-tool both link; the rules behind the printouts stay in bovalo_core.
add_library(bovalo_print STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pagecanvas.cpp ${CMAKE_CURRENT_LIST_DIR}/pagecanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/recordingdevice.cpp ${CMAKE_CURRENT_LIST_DIR}/recordingdevice.h
  ${CMAKE_CURRENT_LIST_DIR}/printseam.cpp ${CMAKE_CURRENT_LIST_DIR}/printseam.h)
target_link_libraries(bovalo_print PUBLIC bovalo_core Qt6::Gui)

target_sources(bovalo_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/qtprintseam.cpp ${CMAKE_CURRENT_LIST_DIR}/qtprintseam.h)
target_link_libraries(bovalo_ui PUBLIC bovalo_print)
