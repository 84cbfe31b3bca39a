# Install rules for the two ways Bovalo is delivered, from the same program tree:
#   component "medium":  the installation medium (Install, Bovalo/, Übungsregister/, WinSys/, Jre/, Inst/),
#                        laid out by "cmake --install <build> --component medium --prefix <folder>"
#                        (scripts/medium);
#   component "package": the Debian package below /usr, built by CPack (scripts/package).
# Neither puts a batch client where the register's belongs: the farmer fetches the register's own client.
# The substitute with its simulated register lies apart, as the training register ("Übungsregister"),
# for a training installation chosen on purpose (Install --training, bovalo --training).

# The program tree: the programs in one folder, the reference lists and the help pages in another (the
# same one on the medium).
function(bovalo_install_program_tree programs data component)
  install(TARGETS bovalo bovalo-tool RUNTIME DESTINATION ${programs} COMPONENT ${component})
  install(FILES ${BOVALO_DATA_DIR}/rassen.dat ${BOVALO_DATA_DIR}/laender.dat ${BOVALO_DATA_DIR}/namen.dat
          DESTINATION ${data} COMPONENT ${component})
  install(DIRECTORY ${BOVALO_INSTALLER_SOURCE_DIR}/medium/Hilfe
          DESTINATION ${data} COMPONENT ${component})
endfunction()

# The training register, in the folders of an installation: the substitute client (single archive) and the
# simulated register's store with the demo farm "Hof Sonnenwiese".
function(bovalo_install_training_register destination component)
  if(TARGET hitbatch_complete_jar)
    get_target_property(complete_jar hitbatch_complete_jar JAR_FILE)
    install(FILES ${complete_jar} DESTINATION ${destination}/Client/HitBatch COMPONENT ${component})
    install(FILES ${CMAKE_SOURCE_DIR}/tools/hitbatch-sim/demo/farms.txt
                  ${CMAKE_SOURCE_DIR}/tools/hitbatch-sim/demo/animals.txt
                  ${CMAKE_SOURCE_DIR}/tools/hitbatch-sim/demo/movements.txt
            DESTINATION ${destination}/Client/register COMPONENT ${component})
  else()
    message(WARNING "No Java 17 compiler: the medium and the package are built without the training register")
  endif()
endfunction()

function(bovalo_install_rules)
  set(training "Übungsregister")

  # --- installation medium ---
  install(TARGETS Install RUNTIME DESTINATION . COMPONENT medium)
  bovalo_install_program_tree(Bovalo Bovalo medium)
  # The register's client goes here; the folder is there for it.
  install(DIRECTORY DESTINATION Bovalo/Client/HitBatch COMPONENT medium)
  bovalo_install_training_register(${training} medium)
  # Files copied flat into the program folder: nothing beyond the base system, whose packages
  # bring Qt.
  install(DIRECTORY DESTINATION WinSys COMPONENT medium)
  install(TARGETS jre-setup RUNTIME DESTINATION Jre COMPONENT medium)
  install(TARGETS winhset RUNTIME DESTINATION Inst COMPONENT medium)

  # --- Debian package ---
  # Programs in /usr/lib/bovalo, what is the same on every machine in /usr/share/bovalo; the starter links
  # both into each user's installation folder.
  bovalo_install_program_tree(lib/bovalo share/bovalo package)
  bovalo_install_training_register(share/bovalo/${training} package)
  install(PROGRAMS ${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo.sh
          DESTINATION bin RENAME bovalo COMPONENT package)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/installer)
  file(CREATE_LINK ../lib/bovalo/bovalo-tool ${CMAKE_BINARY_DIR}/installer/bovalo-tool-link SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/installer/bovalo-tool-link
          DESTINATION bin RENAME bovalo-tool COMPONENT package)
  install(FILES ${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo.desktop
                ${BOVALO_INSTALLER_SOURCE_DIR}/package/bovalo-uebungsregister.desktop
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
  # The manual pages (made from docs/commands.txt), the copyright in Debian's machine-readable form
  # and the changelog, compressed as Debian wants them.
  install(FILES ${BOVALO_MANPAGE_DIR}/bovalo.1.gz ${BOVALO_MANPAGE_DIR}/bovalo-tool.1.gz
          DESTINATION share/man/man1 COMPONENT package)
  install(FILES ${BOVALO_INSTALLER_SOURCE_DIR}/package/copyright ${BOVALO_MANPAGE_DIR}/changelog.gz
          DESTINATION share/doc/bovalo COMPONENT package)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME bovalo)
  set(CPACK_PACKAGE_VENDOR Varnholt)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "Bovalo-Projekt <support@bovalo.de>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HIT-Meldungen für Rinderhalter, Viehhändler und Schlachtstätten")
  # Debian wants the long description in lines of at most 80 characters; CPack keeps the breaks and
  # marks the empty line.
  set(CPACK_PACKAGE_DESCRIPTION "Bovalo erfasst Geburten, Zugänge, Abgänge, Todesfälle und Schlachtungen
von Rindern, sendet sie über den Batch-Client des HIT-Registers an die
HI-Tier-Datenbank und zeigt die Rückmeldungen, Bestandslisten und das
Bestandsregister.

Den Batch-Client lädt der Landwirt beim HIT-Register herunter; das Paket
bringt ihn nicht mit. Zum Ausprobieren ohne HIT startet der Aufruf
bovalo --training eine Übungsinstallation mit einem nachgebildeten Register.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Bovalo;package;/")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The programs go in without their symbol tables (install(TARGETS) strips them for CPack).
  set(CPACK_STRIP_FILES ON)
  # The platform plugins are not linked but loaded; the register's batch client needs Java 8 or later.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-qpa-plugins, qt6-translations-l10n, default-jre-headless | java8-runtime-headless")
  set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
  include(CPack)
endfunction()
