#pragma once

#include <QString>
#include <vector>

namespace tw {

// A library whose code the Windows program holds, with the licence it comes under.
struct BundledLibrary {
    QString name;
    QString licence;  // its SPDX name
};

// Every library statically linked into tellwick.exe: Qt with what its own build bundles,
// libsndfile with its codecs, and the compiler's runtime.
std::vector<BundledLibrary> bundledLibraries();

}  // namespace tw
