#pragma once

#include <QLabel>

namespace tw {

// A label that a screen reader reads as what it is for, not as plain text that only changes
// its name: a progress line is a progress bar whose value (0 to 100) is the percentage done,
// a status box is a status. Its text, and how it looks, stay those of a label.
class SpokenLabel final : public QLabel {
    Q_OBJECT

public:
    enum class Kind { Progress, Status };

    SpokenLabel(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }

    // The percentage done, held between 0 and 100; a screen reader hears the change.
    void setProgress(double percent);
    double progress() const { return progress_; }

private:
    Kind kind_;
    double progress_ = 0;
};

}  // namespace tw
