#pragma once

#include <QString>

namespace tw::audio {

// The sound device never reports failures to its callers, so each one leaves a single line on
// standard error instead: the file or the output it concerns, and why.
void reportFileProblem(const QString& path, const QString& reason);
void reportOutputProblem(const QString& reason);

}  // namespace tw::audio
