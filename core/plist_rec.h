#pragma once

#include <QString>
#include <array>

namespace tw {

// The play list as it stands in a play-list file: 1000 entry slots (an empty slot ends
// the entries), then the title and the two names.
struct PListRec {
    static constexpr int kSlots = 1000;

    std::array<QString, kSlots> Files;
    QString TitleText;
    QString ForName;
    QString FromName;
};

}  // namespace tw
