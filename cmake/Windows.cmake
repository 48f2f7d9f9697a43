# The Windows program, cross-built on Debian with MinGW-w64 (cmake/mingw-w64-x86_64.cmake)
# against the static Qt and libsndfile that tools/windows/build-cache.sh puts in the cache.
# One file with nothing beside it: Qt, its plugins, libsndfile with its codecs and the
# compiler's own libraries are all linked in.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Test)
# libsndfile with its codecs, through pkg-config's static link line (the codecs as well).
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} "${TELLWICK_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_link_options(-static -static-libgcc -static-libstdc++
  # The symbols would double the program's size; nobody debugs it from the installer.
  $<$<CONFIG:Release>:-s>)
# Qt and FLAC are built with _FORTIFY_SOURCE, whose checked copies MinGW has in GCC's libssp;
# it goes last on every link line.
set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES} -lssp")
# The system's headers as of Windows 10, whose calls the program may ask for at run time.
add_compile_definitions(WINVER=0x0A00 _WIN32_WINNT=0x0A00 UNICODE _UNICODE NOMINMAX
  WIN32_LEAN_AND_MEAN)

find_program(TELLWICK_MAGICK convert REQUIRED)

# tellwick_windows_resources(TARGET): the icon (also the play-list files' icon), the version
# shown in the file's properties, and Qt's Japanese texts.
function(tellwick_windows_resources target)
  set(icons ${PROJECT_SOURCE_DIR}/desktop/icons)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/tellwick.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${TELLWICK_MAGICK} ${icons}/tellwick-16.png ${icons}/tellwick-24.png
      ${icons}/tellwick-32.png ${icons}/tellwick-48.png ${icons}/tellwick-64.png
      ${icons}/tellwick-128.png ${icons}/tellwick-256.png ${ico}
    DEPENDS ${icons}/tellwick-16.png ${icons}/tellwick-256.png VERBATIM)
  set(TELLWICK_ICO ${ico})
  configure_file(${PROJECT_SOURCE_DIR}/desktop/windows/tellwick.rc.in
    ${CMAKE_CURRENT_BINARY_DIR}/tellwick.rc @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/tellwick.rc PROPERTIES
    OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/tellwick.rc)
  find_file(TELLWICK_QT_JA qtbase_ja.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH
    REQUIRED)
  set_source_files_properties(${TELLWICK_QT_JA} PROPERTIES QT_RESOURCE_ALIAS qtbase_ja.qm)
  qt_add_resources(${target} tellwick_translations PREFIX /translations FILES ${TELLWICK_QT_JA})
endfunction()
