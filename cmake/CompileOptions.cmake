# One set of compile options shared by every target of the project.
add_library(tellwick_options INTERFACE)
target_compile_features(tellwick_options INTERFACE cxx_std_20)
target_compile_options(tellwick_options INTERFACE -Wall -Wextra -Wpedantic
  -Wold-style-cast -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual)
# Qt's stricter modes: no implicit conversion between text and bytes either way, no narrowing
# argument in a connect, const iterators kept apart, and nothing deprecated up to Qt 6.4, the
# oldest Qt the program builds with.
target_compile_definitions(tellwick_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_STRICT_ITERATORS
  QT_DISABLE_DEPRECATED_UP_TO=0x060400 QT_USE_QSTRINGBUILDER)
# GCC 12 reports std::optional<QString> moves as maybe-uninitialized (a known false positive).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tellwick_options INTERFACE -Wno-maybe-uninitialized)
endif()
if(TELLWICK_WERROR)
  target_compile_options(tellwick_options INTERFACE -Werror)
endif()
if(TELLWICK_SANITIZE)
  target_compile_options(tellwick_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tellwick_options INTERFACE -fsanitize=address,undefined)
endif()
