# The Windows build: version resource and icon in the executables, and what `cmake --install`
# lays out as the self-contained program folder (everything beside the executables).
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

# The icon is made from the same PNGs as the Linux icons.
find_program(KONFIG_CONVERT convert REQUIRED)
set(KONFIG_ICO ${CMAKE_BINARY_DIR}/generated/konfigsoftware.ico)
set(_pngs)
foreach(size ${_icon_sizes})
  list(APPEND _pngs ${_packaging}/icons/png/${size}.png)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_pngs})
execute_process(COMMAND ${KONFIG_CONVERT} ${_pngs} ${KONFIG_ICO} RESULT_VARIABLE _ico_result)
if(NOT _ico_result EQUAL 0)
  message(FATAL_ERROR "convert could not make ${KONFIG_ICO}")
endif()

# The holder named in each executable's version resource, as in debian/copyright.
set(KONFIG_COPYRIGHT "© 2026 KEZ")

# Each executable: its icon, its version resource and its application manifest (Windows 10/11,
# no elevation, per-monitor DPI, the UTF-8 code page).
function(konfig_windows_resource target description)
  set(KONFIG_RC_NAME ${target})
  set(KONFIG_RC_DESCRIPTION ${description})
  string(REPLACE "-" "" KONFIG_RC_ASSEMBLY ${target})
  set(KONFIG_RC_MANIFEST ${CMAKE_BINARY_DIR}/generated/${target}.manifest)
  configure_file(${_packaging}/windows/konfigsoftware.manifest.in ${KONFIG_RC_MANIFEST} @ONLY)
  set(_rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${_packaging}/windows/konfigsoftware.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
  # windres reads the manifest when it compiles the resource script.
  set_source_files_properties(${_rc} PROPERTIES OBJECT_DEPENDS ${KONFIG_RC_MANIFEST})
endfunction()
konfig_windows_resource(konfigsoftware "Konfigurationssoftware")
konfig_windows_resource(konfig-cli "Konfigurationssoftware, Kommandozeile")
konfig_windows_resource(konfig-cli-widgets "Konfigurationssoftware, Kommandozeile mit Grafik")
set_target_properties(konfigsoftware PROPERTIES WIN32_EXECUTABLE ON)

# The folder: executables, the DLLs they load (Qt, its plugins, the libraries built with Qt,
# the MinGW runtime), languages/, reports/ and standards/.
install(TARGETS konfigsoftware konfig-cli konfig-cli-widgets RUNTIME DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/languages ${CMAKE_SOURCE_DIR}/reports
                  ${CMAKE_SOURCE_DIR}/standards DESTINATION .
        PATTERN "*.pot" EXCLUDE)

get_target_property(_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_qt_bin ${_qtcore} DIRECTORY)
get_filename_component(_qt_prefix ${_qt_bin} DIRECTORY)
set(_dlls)
foreach(module Core Gui Widgets PrintSupport Network Sql)
  list(APPEND _dlls ${_qt_bin}/Qt6${module}.dll)
endforeach()
# libzip (the diagnostic bundle) loads zlib.
foreach(dll libQCustomPlotQt6.dll libhidapi.dll libgettextpo-0.dll libsqlite3-0.dll libzip.dll
        zlib1.dll)
  list(APPEND _dlls ${_qt_bin}/${dll})
endforeach()
# The MinGW runtime of the compiler that built all of it.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND _dlls ${_dll})
endforeach()
install(FILES ${_dlls} DESTINATION .)
# The plugins the program uses: the Windows platform and the offscreen one (headless runs and
# tests), the Windows style, SQLite for the history and the image formats (printing is inside
# Qt6PrintSupport.dll on Windows).
foreach(plugin platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
        sqldrivers/qsqlite.dll imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll)
  get_filename_component(_dir ${plugin} DIRECTORY)
  install(FILES ${_qt_prefix}/plugins/${plugin} DESTINATION ${_dir})
endforeach()

# Qt's own texts (standard buttons, file and print dialogs) in the program's languages: Debian's
# catalogues of the same Qt version, in translations/, where qt.conf points QLibraryInfo. Only
# those of the languages the folder ships a catalogue for (languages/konfigsoftware.<code>.po).
file(GLOB _program_catalogues RELATIVE ${CMAKE_SOURCE_DIR}/languages
     CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/languages/konfigsoftware.*.po)
set(_qt_catalogues)
foreach(catalogue ${_program_catalogues})
  string(REGEX REPLACE "^konfigsoftware\\.(.*)\\.po$" "\\1" _code ${catalogue})
  # "pt_br" ships qtbase_pt_BR.qm, "de" qtbase_de.qm.
  string(REGEX REPLACE "_(.*)$" "" _language ${_code})
  string(REGEX MATCH "_.*$" _region ${_code})
  string(TOUPPER "${_region}" _region)
  set(_qm /usr/share/qt6/translations/qtbase_${_language}${_region}.qm)
  if(NOT EXISTS ${_qm})
    set(_qm /usr/share/qt6/translations/qtbase_${_language}.qm)
  endif()
  # A language Qt has no catalogue for keeps Qt's own texts in English.
  if(EXISTS ${_qm})
    list(APPEND _qt_catalogues ${_qm})
  endif()
endforeach()
if(NOT _qt_catalogues)
  message(FATAL_ERROR "no Qt catalogue of the program's languages in /usr/share/qt6/translations "
                      "(qt6-translations-l10n)")
endif()
list(REMOVE_DUPLICATES _qt_catalogues)
install(FILES ${_qt_catalogues} DESTINATION translations)
install(FILES ${_packaging}/windows/qt.conf DESTINATION .)
