#!/usr/bin/python3
"""A screen reader's question is answered promptly while a message plays.

The real program plays a tone of a few seconds into a private sound server (a test playback,
F5); during its play pass a reader asks, over and over, where Main's status box is (a call
the accessibility library never answers from a cache). The median answer must come well
within a refresh of the progress: a program that answers only at its refreshes, ten a second,
keeps its reader waiting some 50 ms on average, and a reader that waits drops what it hears.

Usage: check_atspi_answer_time.py PROGRAM
Runs under tests/support/private-desktop.sh --a11y and tools/private-pulse.sh.
"""
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guarded_actions as desktop  # noqa: E402
from check_guarded_actions import Atspi, Fault, await_, keys  # noqa: E402

TONE_SECONDS = 4.0
# Half a refresh: a loaded machine under the sanitizers answers in a few milliseconds once the
# program listens between refreshes.
LIMIT_MS = 50.0
# The answers counted: enough for a median, few enough to be given within the play pass by a
# program that answers at once; a slow one gives fewer, though still enough for a median.
WANTED = 40
FEWEST = 10


def answer_times(program, status_box):
    """The answers to the reader's question, in ms, while the play pass goes on."""
    times = []
    while len(times) < WANTED and desktop.playing(program):
        start = time.monotonic()
        status_box.get_extents(Atspi.CoordType.SCREEN)
        times.append((time.monotonic() - start) * 1000)
        # A reader asks now and then, not back to back: each question comes at a moment of
        # its own within the refresh.
        time.sleep(0.013)
    return times


def main():
    program_path = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tellwick-answers.")
    desktop.write_list(work, desktop.write_tones(work, (TONE_SECONDS,)))
    program = desktop.Program(program_path, work)
    try:
        desktop.put_load_message_away(program)
        keys("F5")
        await_("began the play pass", lambda: desktop.playing(program))
        times = answer_times(program, program.status_box)
        if len(times) < FEWEST:
            raise Fault(f"only {len(times)} answers during the play pass")
        median = statistics.median(times)
        print(f"{len(times)} answers during the play pass: median {median:.1f} ms, "
              f"longest {max(times):.1f} ms")
        if median >= LIMIT_MS:
            raise Fault(f"the median answer took {median:.1f} ms, {LIMIT_MS:.0f} ms at most")
    except Fault as fault:
        print(f"FAIL: {fault}")
        sys.exit(1)
    finally:
        program.end()
    print("PASS")


if __name__ == "__main__":
    main()
