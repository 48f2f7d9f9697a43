#!/usr/bin/python3
"""What a screen reader costs the program during a scheduled run, with Orca and without.

For each round the real program plays one tone of RUN_SECONDS (a countdown confirmed in the
settings window); over its play pass the bench notes the program's CPU (from /proc), the
accessibility events it sends (every object and window event whose source is the program,
counted by a listener of the bench's own, so that the bridge sends them with or without
Orca), and how long a reader's question (the status box's place on the screen) waits for its
answer, asked five times a second (few enough to add little to the program's CPU). Then the
same with Orca running as a user runs it (its speech off), and, with "log", a third time with
Orca writing its debug log, as the Orca check runs it: the log describes the source of every
event, with a question for each of its properties.

Usage: a11y_bench.py PROGRAM [RUN_SECONDS [ROUNDS [log]]]
Runs under tests/support/private-desktop.sh --wm --a11y and tools/private-pulse.sh
(bench/a11y-bench.sh does both).
"""
import os
import random
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "desktop"))
import check_guarded_actions as desktop  # noqa: E402
from check_guarded_actions import Atspi, await_, keys  # noqa: E402
from check_orca_hears_a_run import Orca  # noqa: E402
from gi.repository import GLib  # noqa: E402

def cpu_seconds(pid):
    """The CPU the process's threads have had so far, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            continue  # a thread that ended meanwhile
    return total / 1e9


class EventCount:
    def __init__(self):
        self.pid = None
        self.count = 0
        self.kinds = {}
        self.listener = Atspi.EventListener.new(self.seen)
        for kind in ("object:", "window:"):
            self.listener.register(kind)

    def seen(self, event):
        if self.pid is None:
            return
        try:
            if event.source.get_process_id() != self.pid:
                return
        except Exception:
            return
        self.count += 1
        self.kinds[event.type] = self.kinds.get(event.type, 0) + 1


def one_run(program_path, work, seconds, events):
    desktop.X_WINDOWS.clear()
    desktop.write_list(work, desktop.write_tones(work, (seconds,)))
    program = desktop.Program(program_path, work)
    try:
        desktop.put_load_message_away(program)
        keys("F4")
        desktop.confirm_countdown(program, 2)
        status_box = program.status_box
        await_("began the play pass", lambda: desktop.playing(program))
        context = GLib.MainContext.default()
        events.pid = program.process.pid
        events.count = 0
        events.kinds = {}
        cpu0 = cpu_seconds(program.process.pid)
        start = time.monotonic()
        answers = []
        while True:
            while context.iteration(False):
                pass
            asked = time.monotonic()
            status_box.get_extents(Atspi.CoordType.SCREEN)
            answers.append((time.monotonic() - asked) * 1000)
            if status_box.get_name() != "再生中...\n今の番号：1/1":
                break
            if time.monotonic() - start > seconds + 20:
                raise desktop.Fault("the run never ended")
            # At no fixed step, which would fall in with the program's refreshes.
            time.sleep(random.uniform(0.1, 0.3))
        elapsed = time.monotonic() - start
        cpu = cpu_seconds(program.process.pid) - cpu0
        for _ in range(50):
            context.iteration(False)
        events.pid = None
        return {"seconds": elapsed, "cpu": cpu, "events": events.count,
                "kinds": dict(events.kinds), "median_ms": statistics.median(answers),
                "longest_ms": max(answers), "answers": len(answers)}
    finally:
        program.end()


def main():
    program_path = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    logging = len(sys.argv) > 4 and sys.argv[4] == "log"
    work = tempfile.mkdtemp(prefix="tellwick-a11y-bench.")
    events = EventCount()
    results = {"without Orca": [], "with Orca": []}
    if logging:
        results["with Orca logging"] = []
    # The kinds of round take turns, so that a machine busy for a while weighs on each.
    for n in range(rounds):
        for mode in results:
            case = f"{work}/{n}-{mode.replace(' ', '-')}"
            os.makedirs(case)
            orca = None if mode == "without Orca" else Orca(case, log=mode != "with Orca")
            try:
                r = one_run(program_path, case, seconds, events)
            finally:
                if orca is not None:
                    orca.end()
            results[mode].append(r)
            print(f"{mode}: play pass {r['seconds']:.1f} s, program CPU {r['cpu']:.2f} s, "
                  f"{r['events']} events ({r['events'] / r['seconds']:.2f} a second), "
                  f"answer median {r['median_ms']:.1f} ms, longest {r['longest_ms']:.1f} ms "
                  f"over {r['answers']} questions", flush=True)
            print(f"    events: {r['kinds']}", flush=True)
    cpu = {mode: statistics.median(r["cpu"] for r in rs) for mode, rs in results.items()}
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")
    for mode, rs in results.items():
        print(f"{mode}: program CPU " + ", ".join(f"{r['cpu']:.3f}" for r in rs)
              + f" s, median {cpu[mode]:.3f} s")
    for mode in list(results)[1:]:
        ratios = [w["cpu"] / o["cpu"] for w, o in zip(results[mode], results["without Orca"])]
        print(f"CPU {mode} / without, round by round: "
              + ", ".join(f"{r:.2f}" for r in ratios))
        if cpu["without Orca"] > 0:
            print(f"CPU {mode} / without, medians: {cpu[mode] / cpu['without Orca']:.2f}")


if __name__ == "__main__":
    main()
