# Install layout (FHS) and the Debian package. The programs find their data in
# ../share/kmse relative to themselves (core/settings/UDataFolders.h).
include(GNUInstallDirs)
set(KMSE_DATADIR ${CMAKE_INSTALL_DATADIR}/kmse)
set(KMSE_PACKAGE_CONTACT "kmse developers <kmse@example.org>" CACHE STRING "Maintainer of the Debian package")

install(TARGETS kmse kmse-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY resources/Libs/ DESTINATION ${KMSE_DATADIR}/Libs FILES_MATCHING PATTERN "*.xlib")
install(DIRECTORY resources/Languages/ DESTINATION ${KMSE_DATADIR}/Languages FILES_MATCHING PATTERN "*.lng")
if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Dictionaries)
  install(DIRECTORY resources/Dictionaries/ DESTINATION ${KMSE_DATADIR}/Dictionaries)
endif()

install(FILES resources/desktop/kmse.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/kmse.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES resources/desktop/kmse.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/completion/kmse-tool DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Manual pages and the package's changelog, compressed without a time stamp so that
# rebuilding gives the same bytes.
find_program(SCDOC_PROGRAM scdoc)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_pages)
if(SCDOC_PROGRAM)
  foreach(page kmse.1 kmse-tool.1)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${SCDOC_PROGRAM}' < '${CMAKE_SOURCE_DIR}/docs/man/${page}.scd' | '${GZIP_PROGRAM}' -9n > '${out}'"
      DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd
      VERBATIM)
    list(APPEND man_pages ${out})
  endforeach()
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: the manual pages are not built")
endif()
configure_file(resources/package/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nkf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog)
add_custom_target(kmse_install_files ALL DEPENDS ${man_pages} ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES resources/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kmse)
set(CPACK_PACKAGE_CONTACT ${KMSE_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the scripts and files of Kaldoran map packages")
# The summary above is the synopsis line; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "kmse opens a Kaldoran map package (.krp), shows its files in a tree and
edits its Lua scripts with colouring, completion, an outline and a syntax
check as the game's Lua 4.0 reads them, and its texts with spell checking.
XML files show as a filtered tree, any other file in a hex and text viewer;
find and replace and a search in all files of the map. kmse-tool does the
same work from the command line, and serves scripts to other editors as a
language server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as plug-ins, so no linked library names them: the SVG icons need the Qt SVG
# image format.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# The spell checker falls back to the system's dictionaries; without one it checks nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme, hunspell-ru, hunspell-en-us")
set(CPACK_STRIP_FILES ON)
include(CPack)
