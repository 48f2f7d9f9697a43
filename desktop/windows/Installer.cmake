# The Windows program's zip and installer (the windows-packages target): the zip holds the
# program and its licence in a folder of its own; the NSIS installer installs it for the
# user with a Start-menu entry and the .twl file type, and brings an uninstaller.
find_program(TELLWICK_MAKENSIS makensis REQUIRED)
find_program(TELLWICK_ZIP zip REQUIRED)

set(TELLWICK_EXE $<TARGET_FILE:tellwick>)
set(TELLWICK_ICO ${PROJECT_BINARY_DIR}/app/tellwick.ico)
set(TELLWICK_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
set(TELLWICK_SETUP ${PROJECT_BINARY_DIR}/tellwick-${PROJECT_VERSION}-setup.exe)
set(TELLWICK_ZIP_FILE ${PROJECT_BINARY_DIR}/tellwick-${PROJECT_VERSION}-win64.zip)
set(zip_folder ${PROJECT_BINARY_DIR}/zip/tellwick-${PROJECT_VERSION})

# Windows' editors want line ends of their own.
add_custom_command(OUTPUT ${TELLWICK_LICENSE}
  COMMAND sed "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${TELLWICK_LICENSE}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/desktop/windows/tellwick.nsi.in
  ${PROJECT_BINARY_DIR}/tellwick.nsi.configured @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/tellwick.nsi
  INPUT ${PROJECT_BINARY_DIR}/tellwick.nsi.configured)

add_custom_command(OUTPUT ${TELLWICK_SETUP}
  COMMAND ${TELLWICK_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${PROJECT_BINARY_DIR}/tellwick.nsi
  DEPENDS tellwick ${TELLWICK_LICENSE} ${PROJECT_BINARY_DIR}/tellwick.nsi VERBATIM)

add_custom_command(OUTPUT ${TELLWICK_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip ${TELLWICK_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${TELLWICK_EXE} ${TELLWICK_LICENSE} ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
    ${TELLWICK_ZIP} -q -X -r ${TELLWICK_ZIP_FILE} tellwick-${PROJECT_VERSION}
  DEPENDS tellwick ${TELLWICK_LICENSE} VERBATIM)

add_custom_target(windows-packages DEPENDS ${TELLWICK_SETUP} ${TELLWICK_ZIP_FILE})
