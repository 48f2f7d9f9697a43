#pragma once

#include <QString>

// The system's own call behind app/japanese_translation.cpp, one file a system:
// app/japanese_translation_system.cpp (Linux) and app/win/japanese_translation_system.cpp
// (Windows).
namespace tw::native {

// Where Qt's own translations lie.
QString qtTranslationsFolder();

}  // namespace tw::native
