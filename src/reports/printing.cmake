# The page layer with everything printed on it. The page layer and the print seam need QtGui
# (QPainter, QPdfWriter) but no widgets, so they form their own library that the window program
# and bovalo-tool both link; the rules behind the printouts stay in bovalo_core.
set(print_dir ${CMAKE_CURRENT_LIST_DIR})

target_sources(bovalo_core PRIVATE
  ${print_dir}/printsource.cpp ${print_dir}/printsource.h
  ${print_dir}/stockregister.cpp ${print_dir}/stockregister.h
  ${print_dir}/stocklist.cpp ${print_dir}/stocklist.h
  ${print_dir}/premiums.cpp ${print_dir}/premiums.h)

add_library(bovalo_print STATIC
  ${print_dir}/pagecanvas.cpp ${print_dir}/pagecanvas.h
  ${print_dir}/recordingdevice.cpp ${print_dir}/recordingdevice.h
  ${print_dir}/printseam.cpp ${print_dir}/printseam.h
  ${print_dir}/printdocuments.cpp ${print_dir}/printdocuments.h
  ${print_dir}/printcommands.cpp ${print_dir}/printcommands.h)
target_link_libraries(bovalo_print PUBLIC bovalo_core Qt6::Gui)

target_sources(bovalo_ui PRIVATE
  ${print_dir}/qtprintseam.cpp ${print_dir}/qtprintseam.h
  ${print_dir}/rowsmodel.cpp ${print_dir}/rowsmodel.h
  ${print_dir}/tbestandsliste.cpp ${print_dir}/tbestandsliste.h
  ${print_dir}/tbestandsbericht.cpp ${print_dir}/tbestandsbericht.h
  ${print_dir}/tpraemien.cpp ${print_dir}/tpraemien.h
  ${print_dir}/printactions.cpp ${print_dir}/printactions.h)
target_link_libraries(bovalo_ui PUBLIC bovalo_print)
