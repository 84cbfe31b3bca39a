# Install rules for the two ways Bovalo is delivered, from the same program tree:
#   component "medium":  the installation medium (Install, Bovalo/, WinSys/, Jre/, Inst/), laid out by
#                        "cmake --install <build> --component medium --prefix <folder>" (scripts/medium);
#   component "package": the Debian package below /usr, built by CPack (scripts/package).

# The program tree: the program, the tool, the reference lists, the help page and the batch client.
function(bovalo_install_program_tree destination component)
  install(PROGRAMS $<TARGET_FILE:bovalo> $<TARGET_FILE:bovalo-tool>
          DESTINATION ${destination} COMPONENT ${component})
  install(FILES ${BOVALO_DATA_DIR}/rassen.dat ${BOVALO_DATA_DIR}/laender.dat ${BOVALO_DATA_DIR}/namen.dat
          DESTINATION ${destination} COMPONENT ${component})
  install(DIRECTORY ${BOVALO_INSTALLER_SOURCE_DIR}/medium/Hilfe
          DESTINATION ${destination} COMPONENT ${component})
  if(TARGET hitbatch_jar AND TARGET hitupros_jar AND TARGET hitbatch_complete_jar)
    get_target_property(batch_jar hitbatch_jar JAR_FILE)
    get_target_property(register_jar hitupros_jar JAR_FILE)
    install(FILES ${batch_jar} DESTINATION ${destination}/Client/HitBatch COMPONENT ${component})
    install(FILES ${register_jar} DESTINATION ${destination}/Client/HitUpros COMPONENT ${component})
    # Today's single-archive client beside the older form; the batch run starts it first.
    get_target_property(complete_jar hitbatch_complete_jar JAR_FILE)
    install(FILES ${complete_jar} DESTINATION ${destination}/Client/HitBatch COMPONENT ${component})
  else()
    message(WARNING "No Java 17 compiler: the medium and the package are built without the batch client")
  endif()
endfunction()

function(bovalo_install_rules)
  # --- installation medium ---
  install(TARGETS Install RUNTIME DESTINATION . COMPONENT medium)
  bovalo_install_program_tree(Bovalo medium)
  # Files copied flat into the program folder: nothing beyond the base system, whose packages
  # bring Qt.
  install(DIRECTORY DESTINATION WinSys COMPONENT medium)
  install(TARGETS jre-setup RUNTIME DESTINATION Jre COMPONENT medium)
  install(TARGETS winhset RUNTIME DESTINATION Inst COMPONENT medium)

  # --- Debian package ---
  bovalo_install_program_tree(lib/bovalo package)
  install(PROGRAMS ${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo.sh
          DESTINATION bin RENAME bovalo COMPONENT package)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/installer)
  file(CREATE_LINK ../lib/bovalo/bovalo-tool ${CMAKE_BINARY_DIR}/installer/bovalo-tool-link SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/installer/bovalo-tool-link
          DESTINATION bin RENAME bovalo-tool COMPONENT package)
  install(FILES ${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo.desktop
          DESTINATION share/applications COMPONENT package)
  install(FILES ${BOVALO_INSTALLER_SOURCE_DIR}/bovalo.svg
          DESTINATION share/icons/hicolor/scalable/apps COMPONENT package)
  # The scheduled exchange: a systemd user service and timer, off until the user switches them on
  # (settings window or "bovalo-tool schedule on", which write the user's own units).
  set(BOVALO_SYNC_FOLDER "%h/Bovalo")
  set(BOVALO_SYNC_TOOL "/usr/bin/bovalo-tool")
  set(BOVALO_SYNC_TIME "18:00")
  configure_file(${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo-sync.service.in
                 ${CMAKE_BINARY_DIR}/installer/units/bovalo-sync.service @ONLY)
  configure_file(${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo-sync.timer.in
                 ${CMAKE_BINARY_DIR}/installer/units/bovalo-sync.timer @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/installer/units/bovalo-sync.service
                ${CMAKE_BINARY_DIR}/installer/units/bovalo-sync.timer
          DESTINATION lib/systemd/user COMPONENT package)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME bovalo)
  set(CPACK_PACKAGE_VENDOR Varnholt)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "Bovalo <bovalo@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HIT-Meldungen für Rinderhalter, Viehhändler und Schlachtstätten")
  set(CPACK_PACKAGE_DESCRIPTION
      "Bovalo erfasst Geburten, Zugänge, Abgänge, Todesfälle und Schlachtungen von Rindern, sendet sie über den Batch-Client an die HI-Tier-Datenbank und zeigt die Rückmeldungen, Bestandslisten und das Bestandsregister.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Bovalo;package;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The platform plugins are not linked but loaded; the batch client needs a Java 17 runtime.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, openjdk-17-jre-headless | java17-runtime-headless")
  set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
  include(CPack)
endfunction()
