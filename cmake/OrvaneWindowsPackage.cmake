# The Windows release: `cpack -G ZIP` in the Windows build folder writes
# orvane-update-<version>-windows-x64.zip with, at the top of the archive, the two programs
# (stripped on their way in), README.txt, LICENSE and THIRD-PARTY. The texts get Windows line
# ends, so that every editor shows them as written.
install(TARGETS orvane-update orvane-update-cli RUNTIME DESTINATION .)
set(notices ${PROJECT_BINARY_DIR}/package-texts)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/README.txt.in ${notices}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${notices}/LICENSE @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/THIRD-PARTY ${notices}/THIRD-PARTY @ONLY NEWLINE_STYLE CRLF)
install(FILES ${notices}/README.txt ${notices}/LICENSE ${notices}/THIRD-PARTY DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orvane-update)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME orvane-update-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
