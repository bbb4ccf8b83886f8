# What `cmake --install` puts on a Linux desktop, and the Debian package made from it
# (`cpack -G DEB` in the build folder):
#   bin/                          the window, and the terminal front end when it is built
#   lib/udev/rules.d/             the udev rule that lets the user at the seat open the receiver
#   share/applications/           the desktop entry
#   share/icons/hicolor/NxN/apps/ the icon at the usual sizes
#   share/metainfo/               the AppStream metainfo
#   share/man/man1/               the terminal front end's manual page, made from its --help
include(GNUInstallDirs)

install(TARGETS orvane-update RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET orvane-update-cli)
  install(TARGETS orvane-update-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The manual page is the front end's own --help, so the two never disagree.
  set(man_page ${PROJECT_BINARY_DIR}/orvane-update-cli.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:orvane-update-cli> -DOUTPUT=${man_page}
            -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/HelpToManPage.cmake
    DEPENDS orvane-update-cli ${PROJECT_SOURCE_DIR}/cmake/HelpToManPage.cmake
    COMMENT "Writing the manual page of orvane-update-cli")
  add_custom_target(orvane-update-cli-man ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# udev reads lib/udev/rules.d under /usr (and /lib); the rule is not a configuration file.
install(FILES ${PROJECT_BINARY_DIR}/70-orvane-update.rules DESTINATION lib/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/resources/orvane-update.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_BINARY_DIR}/org.orvane.Update.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. dpkg-shlibdeps finds the libraries the programs link; Qt's platform
# plugins are loaded at run time, so they are named here, as is udev for the rule.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane-update)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Install firmware on a USB game-controller receiver")
set(CPACK_PACKAGE_CONTACT "Orvane Update developers <update@orvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/resources/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
