# Install rules and the Debian package of both programs, or on Windows a zip of tavik-cli.exe.
# Included by the top-level CMakeLists.txt after every target is defined.
if(WIN32)
  # One folder: the statically linked program (it needs no other file) and its documents.
  install(TARGETS tavik-cli RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
  foreach(licence LICENSE LICENSE.txt COPYING)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${licence})
      install(FILES ${PROJECT_SOURCE_DIR}/${licence} DESTINATION .)
    endif()
  endforeach()
  set(CPACK_PACKAGE_NAME tavik-cli)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_SYSTEM_NAME windows-x64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)

set(tavik_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS tavik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(TAVIK_WITH_UI)
  install(TARGETS tavik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${tavik_packaging_dir}/tavik.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${tavik_packaging_dir}/tavik.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The programs carry the catalogue inside; the installed copy is for the system's translation
# tools, under the program's own domain name so that it clashes with no other package.
install(FILES ${PROJECT_BINARY_DIR}/src/i18n/locale/de/LC_MESSAGES/default.mo
        DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/de/LC_MESSAGES
        RENAME tavik.mo)

# Debian installs manual pages compressed.
find_program(TAVIK_GZIP gzip)
if(TAVIK_GZIP)
  set(tavik_man_page ${PROJECT_BINARY_DIR}/packaging/tavik-cli.1.gz)
  add_custom_command(
    OUTPUT ${tavik_man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND ${TAVIK_GZIP} -9 -n -c ${tavik_packaging_dir}/tavik-cli.1 > ${tavik_man_page}
    DEPENDS ${tavik_packaging_dir}/tavik-cli.1
    COMMENT "Compressing the manual page of tavik-cli")
  add_custom_target(tavik_man_page ALL DEPENDS ${tavik_man_page})
else()
  set(tavik_man_page ${tavik_packaging_dir}/tavik-cli.1)
endif()
install(FILES ${tavik_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VENDOR "Tavik")
set(CPACK_PACKAGE_CONTACT "Tavik maintainers <maintainers@tavik.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read and change the dates of files, directories and photos")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavik reads and changes the created, modified and last-access times of files and "
    "directories and the EXIF dates inside JPEG photos, one item at a time in its window or "
    "many at once: lists, whole trees, directory dates from their files, copies between trees, "
    "and CSV export and import. tavik-cli runs the same batch functions from the shell.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries (Qt, libjpeg, the C++ library) become the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
