#pragma once

#include <QStringList>

namespace tw::test {

// The test sound server's sink inputs, one text each as `pactl list sink-inputs` gives them,
// with their properties.
QStringList sinkInputs();
// Those of the program's own: the client "Tellwick".
QStringList ourStreams();
// Those of them that sound, leaving out the corked ones made ahead for the next Play.
QStringList ourSoundingStreams();

}  // namespace tw::test
