# What `cmake --install` puts on a Linux desktop, and the Debian package made from it
# (`cpack -G DEB` in the build folder):
#   bin/                          the window, and the terminal front end when it is built
#   lib/udev/rules.d/             the udev rule that lets the user at the seat open the receiver
#   share/applications/           the desktop entry
#   share/icons/hicolor/NxN/apps/ the icon at the usual sizes
#   share/metainfo/               the AppStream metainfo
#   share/man/man1/               both programs' manual pages, compressed
#   share/doc/orvane-update/      the copyright, the third-party notice and the changelog
include(GNUInstallDirs)
find_program(ORVANE_GZIP gzip REQUIRED)

# The package's changelog names the version it was made for; it must be the project's.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^orvane-update \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/debian/changelog does not start with an entry for version ${PROJECT_VERSION}:\n"
                      "  ${changelog_head}")
endif()

# Debian wants manual pages and changelogs compressed at the highest level and without a
# time stamp (-n), so that the same sources give the same package.
set(orvane_compressed)
function(orvane_gzip source)
  get_filename_component(name ${source} NAME)
  set(output ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${PROJECT_BINARY_DIR}/compressed/${name}
    COMMAND ${ORVANE_GZIP} -9nf ${PROJECT_BINARY_DIR}/compressed/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(orvane_compressed ${orvane_compressed} ${output} PARENT_SCOPE)
endfunction()

install(TARGETS orvane-update RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Both pages carry the same sections on the device table, the files and the environment.
set(man_sources ${PROJECT_SOURCE_DIR}/resources/man)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${man_sources}/shared-sections.roff)
file(READ ${man_sources}/shared-sections.roff ORVANE_MAN_SHARED_SECTIONS)
string(REGEX REPLACE "\n$" "" ORVANE_MAN_SHARED_SECTIONS "${ORVANE_MAN_SHARED_SECTIONS}")
set(window_page ${PROJECT_BINARY_DIR}/man/orvane-update.1)
configure_file(${man_sources}/orvane-update.1.in ${window_page} @ONLY)
orvane_gzip(${window_page})
set(man_pages ${PROJECT_BINARY_DIR}/compressed/orvane-update.1.gz)
if(TARGET orvane-update-cli)
  install(TARGETS orvane-update-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The manual page is the front end's own --help, so the two never disagree.
  set(cli_page ${PROJECT_BINARY_DIR}/man/orvane-update-cli.1)
  add_custom_command(OUTPUT ${cli_page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orvane-update-cli> -DOUTPUT=${cli_page}
            -DTEMPLATE=${man_sources}/orvane-update-cli.1.in -DSHARED=${man_sources}/shared-sections.roff
            -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/HelpToManPage.cmake
    DEPENDS orvane-update-cli ${PROJECT_SOURCE_DIR}/cmake/HelpToManPage.cmake ${man_sources}/orvane-update-cli.1.in
            ${man_sources}/shared-sections.roff
    COMMENT "Writing the manual page of orvane-update-cli")
  orvane_gzip(${cli_page})
  list(APPEND man_pages ${PROJECT_BINARY_DIR}/compressed/orvane-update-cli.1.gz)
endif()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/orvane-update)
orvane_gzip(${PROJECT_SOURCE_DIR}/resources/debian/changelog)
install(FILES ${PROJECT_BINARY_DIR}/compressed/changelog.gz ${PROJECT_SOURCE_DIR}/resources/debian/copyright
              ${PROJECT_SOURCE_DIR}/THIRD-PARTY
        DESTINATION ${doc_folder})
add_custom_target(orvane-update-compressed-docs ALL DEPENDS ${orvane_compressed})

# udev reads lib/udev/rules.d under /usr (and /lib); the rule is not a configuration file.
install(FILES ${PROJECT_BINARY_DIR}/70-orvane-update.rules DESTINATION lib/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/resources/orvane-update.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_BINARY_DIR}/org.orvane.Update.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; Qt's platform
# plugins are loaded at run time, so they are named here, as is udev for the rule. The
# programs are stripped on their way into the package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-update)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Install firmware on a USB game-controller receiver")
# The extended description, wrapped for the package tools; paragraphs apart by a blank line.
file(READ ${PROJECT_SOURCE_DIR}/resources/debian/description CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGE_CONTACT "Orvane Update developers <update@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/resources/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
