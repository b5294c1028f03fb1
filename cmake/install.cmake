# What `cmake --install` puts where: the programs in bin, their data in share/konfigsoftware
# (found as ../share/konfigsoftware from the executable), the udev rule, the desktop
# integration and the man pages.
set(KONFIG_APP_ID example.kez.Konfigsoftware)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS konfigsoftware konfig-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# konfig-cli's helper with the widget layer, where konfig-cli looks for it.
install(TARGETS konfig-cli-widgets RUNTIME DESTINATION ${KONFIG_WIDGETS_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/languages ${CMAKE_SOURCE_DIR}/reports
                  ${CMAKE_SOURCE_DIR}/standards
        DESTINATION ${CMAKE_INSTALL_DATADIR}/konfigsoftware
        PATTERN "*.pot" EXCLUDE)
install(FILES ${_packaging}/70-konfigsoftware.rules DESTINATION ${KONFIG_UDEV_RULES_DIR})
install(FILES ${_packaging}/${KONFIG_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${KONFIG_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_packaging}/${KONFIG_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_packaging}/icons/${KONFIG_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${_icon_sizes})
  install(FILES ${_packaging}/icons/png/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${KONFIG_APP_ID}.png)
  install(FILES ${_packaging}/icons/mimetypes/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
          RENAME application-x-kez-konfiguration.png)
endforeach()
# The .kez file type's own icon, named after the type as the MIME database looks it up.
install(FILES ${_packaging}/icons/application-x-kez-konfiguration.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# The man pages are made from the programs' own --help and --version, so they cannot drift
# from them, plus the hand-written sections in packaging/man.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(_man_pages)
  foreach(program konfigsoftware konfig-cli)
    set(_page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${_page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${HELP2MAN} --no-info --section=1
              --include=${_packaging}/man/${program}.h2m --output=${_page} $<TARGET_FILE:${program}>
      DEPENDS ${program} ${_packaging}/man/${program}.h2m
      COMMENT "Generating the man page of ${program}")
    list(APPEND _man_pages ${_page})
  endforeach()
  add_custom_target(konfig_man ALL DEPENDS ${_man_pages})
  install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: the man pages are neither built nor installed")
endif()

# The README's parts for users, as the package's documentation (debian/docs ships it).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/README.md
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/README.md -DOUT=${CMAKE_BINARY_DIR}/doc/README.md
          -P ${CMAKE_SOURCE_DIR}/cmake/user_readme.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/cmake/user_readme.cmake
  COMMENT "Taking the users' parts of the README")
add_custom_target(konfig_doc ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/README.md)
