#pragma once

namespace tw::bench {

// The floor a message program can reach: a bare Qt window refreshing two labels at 10 Hz while
// a libpulse stream plays the files given (16-bit, one stream per file, as paplay does), and
// nothing else. Run as `tellwick_delivery_bench --floor FILE...`; returns the exit code.
int floorProgram(int argc, char** argv);

}  // namespace tw::bench
