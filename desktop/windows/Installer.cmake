# The Windows program's zip, installer and source (the windows-packages target): the zip holds
# the program, its licence and the notices and licences of the libraries it holds, in a folder
# of its own; the NSIS installer installs the same for the user with a Start-menu entry and
# the .twl file type, shows the licences on its licence page, and brings an uninstaller; the
# source archive holds the source of all of it.
find_program(TELLWICK_MAKENSIS makensis REQUIRED)
find_program(TELLWICK_ZIP zip REQUIRED)

set(TELLWICK_EXE $<TARGET_FILE:tellwick>)
set(TELLWICK_ICO ${PROJECT_BINARY_DIR}/app/tellwick.ico)
set(TELLWICK_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
set(TELLWICK_SETUP ${PROJECT_BINARY_DIR}/tellwick-${PROJECT_VERSION}-setup.exe)
set(TELLWICK_ZIP_FILE ${PROJECT_BINARY_DIR}/tellwick-${PROJECT_VERSION}-win64.zip)
set(TELLWICK_SOURCE_FILE ${PROJECT_BINARY_DIR}/tellwick-${PROJECT_VERSION}-source.tar)
set(zip_folder ${PROJECT_BINARY_DIR}/zip/tellwick-${PROJECT_VERSION})
# The notices of the libraries linked in, and their licence texts as the cache keeps them.
set(TELLWICK_NOTICES ${PROJECT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt)
set(TELLWICK_LICENSES ${TELLWICK_WIN_PREFIX}/licenses)
# The installer's licence page: the program's licence, then those of what it holds.
set(TELLWICK_LICENSE_PAGE ${PROJECT_BINARY_DIR}/licence-page.txt)
set(windows_tools ${PROJECT_SOURCE_DIR}/tools/windows)

# Windows' editors want line ends of their own.
add_custom_command(OUTPUT ${TELLWICK_LICENSE}
  COMMAND sed "s/$/\\r/" ${PROJECT_SOURCE_DIR}/LICENSE > ${TELLWICK_LICENSE}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE VERBATIM)

add_custom_command(OUTPUT ${TELLWICK_NOTICES}
  COMMAND ${windows_tools}/notices.sh ${TELLWICK_WIN_PREFIX} ${TELLWICK_NOTICES}
  DEPENDS ${windows_tools}/notices.sh ${TELLWICK_WIN_PREFIX}/.built-notices VERBATIM)
add_custom_command(OUTPUT ${TELLWICK_LICENSE_PAGE}
  COMMAND ${CMAKE_COMMAND} -E cat ${TELLWICK_LICENSE} ${TELLWICK_NOTICES} > ${TELLWICK_LICENSE_PAGE}
  DEPENDS ${TELLWICK_LICENSE} ${TELLWICK_NOTICES} VERBATIM)
# Rebuilt every time: it holds the checkout as it is.
add_custom_target(windows-source
  COMMAND ${windows_tools}/source-archive.sh ${TELLWICK_WIN_PREFIX} ${PROJECT_SOURCE_DIR}
    ${PROJECT_VERSION} ${TELLWICK_SOURCE_FILE}
  BYPRODUCTS ${TELLWICK_SOURCE_FILE} VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/desktop/windows/tellwick.nsi.in
  ${PROJECT_BINARY_DIR}/tellwick.nsi.configured @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/tellwick.nsi
  INPUT ${PROJECT_BINARY_DIR}/tellwick.nsi.configured)

add_custom_command(OUTPUT ${TELLWICK_SETUP}
  COMMAND ${TELLWICK_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${PROJECT_BINARY_DIR}/tellwick.nsi
  DEPENDS tellwick ${TELLWICK_LICENSE} ${TELLWICK_NOTICES} ${TELLWICK_LICENSE_PAGE}
    ${PROJECT_BINARY_DIR}/tellwick.nsi VERBATIM)

add_custom_command(OUTPUT ${TELLWICK_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip ${TELLWICK_ZIP_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${TELLWICK_EXE} ${TELLWICK_LICENSE} ${TELLWICK_NOTICES}
    ${zip_folder}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TELLWICK_LICENSES} ${zip_folder}/licenses
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
    ${TELLWICK_ZIP} -q -X -r ${TELLWICK_ZIP_FILE} tellwick-${PROJECT_VERSION}
  DEPENDS tellwick ${TELLWICK_LICENSE} ${TELLWICK_NOTICES} VERBATIM)

add_custom_target(windows-packages DEPENDS ${TELLWICK_SETUP} ${TELLWICK_ZIP_FILE})
add_dependencies(windows-packages windows-source)
