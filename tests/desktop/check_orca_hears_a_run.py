#!/usr/bin/python3
"""What a blind user hears of the program, as Orca, the screen reader, says it.

Orca runs with a scratch home and preferences of its own beside the real program on a private
desktop; its speech is off, and its debug log, which holds each utterance as a
"SPEECH OUTPUT: '...'" line whether or not a voice speaks it, is read through a terminal, so
that Orca writes each line as it goes (a file would hold the last lines back). The user
steps the countdown's seconds with ▲ and ▼ and must hear the new number each time, arms a
message of one short tone and must hear the run start, a progress figure and the end text,
then arms a message whose file is missing and must hear that it could not be played.

Usage: check_orca_hears_a_run.py PROGRAM
Runs under tests/support/private-desktop.sh --wm --a11y and tools/private-pulse.sh; without
Orca on the machine it says so and ends with status 77 (skipped).
"""
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guarded_actions as desktop  # noqa: E402
from check_guarded_actions import Fault, await_, click_at, keys  # noqa: E402
from gi.repository import Gio, GLib  # noqa: E402

SKIPPED = 77
SETTEI = desktop.SETTEI
OPTION = "今からの経過時間による設定"
TONE_SECONDS = 2.5
UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\S+)?\{", re.DOTALL)
# Orca's own words are English: its environment has no language.
NOTIFICATION = "notification "
# Orca settles in a few seconds; a loaded machine under the sanitizers takes longer.
PATIENCE = 20.0


# Orca's launcher refuses to start while any other Orca of the user runs, the user's own on
# the desktop or another test's on a desktop of its own; this one reads a private desktop
# alone and rivals neither, so it is launched without that check.
LAUNCH = """
import importlib.machinery, importlib.util, sys
path = sys.argv.pop(1)
loader = importlib.machinery.SourceFileLoader("orca_launcher", path)
launcher = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(launcher)
launcher.otherOrcas = lambda: []
sys.exit(launcher.main())
"""


def listened_for():
    """The event types that listeners on the accessibility bus registered, ours left out."""
    global _a11y_bus
    if _a11y_bus is None:
        address = Gio.bus_get_sync(Gio.BusType.SESSION).call_sync(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1).unpack()[0]
        _a11y_bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    events = _a11y_bus.call_sync(
        "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
        "GetRegisteredEvents", None, GLib.VariantType("(a(ss))"), Gio.DBusCallFlags.NONE,
        -1).unpack()[0]
    return [kind for name, kind in events if name != _a11y_bus.get_unique_name()]


_a11y_bus = None


class Orca:
    """Orca of the test's own, in a process group of its own, ended with everything it
    started."""

    def __init__(self, work, log=True):
        """With log false, Orca runs as a user runs it, without its debug log, which makes it
        ask about every event's source; it then says nothing the check can read."""
        self.work = work
        self.home = f"{work}/orca-home"
        prefs = f"{work}/orca-prefs"
        for folder in (self.home, prefs, f"{self.home}/config", f"{self.home}/data",
                       f"{self.home}/cache"):
            os.makedirs(folder, exist_ok=True)
        with open(f"{prefs}/user-settings.conf", "w") as settings:
            settings.write('{"general": {"enableSpeech": false, "enableBraille": false, '
                           '"firstStart": false, "enableMouseReview": false}, '
                           '"pronunciations": {}, "keybindings": {}, '
                           '"profiles": {"default": {"profile": ["Default", "default"]}}}\n')
        self.text = ""
        self.lock = threading.Lock()
        master, slave = pty.openpty()
        env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/config",
                   XDG_DATA_HOME=f"{self.home}/data", XDG_CACHE_HOME=f"{self.home}/cache",
                   GSETTINGS_BACKEND="memory", LC_ALL="C.UTF-8", LANGUAGE="C")
        self.log = open(f"{work}/orca.out", "w")
        debug = ["--debug-file", os.ttyname(slave)] if log else []
        self.process = subprocess.Popen(
            [sys.executable, "-c", LAUNCH, shutil.which("orca"), "-u", prefs, *debug], env=env,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        # Held open here until Orca ends: a terminal that nobody holds reads as closed.
        self.slave = slave
        self.reader = threading.Thread(target=self.read, args=(master,), daemon=True)
        self.reader.start()
        if log:
            await_("saw Orca start listening", lambda: "ORCA: Starting registry" in self.all())
        else:
            # The last of the events Orca listens for at its start, as the registry names it.
            await_("saw Orca start listening",
                   lambda: self.all() is not None and "Window:Destroy:" in listened_for())

    def read(self, master):
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                break
            if not chunk:
                break
            with self.lock:
                self.text += chunk.decode("utf-8", "replace").replace("\r\n", "\n")

    def all(self):
        if self.process.poll() is not None:
            raise Fault(f"Orca ended with status {self.process.returncode}")
        with self.lock:
            return self.text

    def said(self):
        """What Orca said, each utterance without the role name it puts before a
        notification."""
        return [u.strip().removeprefix(NOTIFICATION) for u in UTTERANCE.findall(self.all())]

    def hears(self, what, test, patience=PATIENCE):
        """Waits until Orca said something for which test holds, and gives it."""
        try:
            return await_(f"heard {what}",
                          lambda: next((u for u in self.said() if test(u)), None), patience)
        except Fault as fault:
            raise Fault(f"{fault}; Orca said {self.said()!r}") from None

    def end(self):
        # Orca ignores SIGTERM while busy, and a speech server it started would outlive it:
        # its whole group, then whatever runs with its scratch home.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        os.close(self.slave)
        with open(f"{self.work}/orca.log", "w") as log:
            log.write(self.text)
        for pid in started_with_home(self.home):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def started_with_home(home):
    """The processes whose environment names this scratch home: only the test's own."""
    wanted = f"HOME={home}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if wanted in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def start(program_path, work, paths):
    desktop.write_list(work, paths)
    program = desktop.Program(program_path, work)
    desktop.put_load_message_away(program)
    keys("F4")
    desktop.focus(program, SETTEI)
    click_at(await_("saw the countdown option",
                    lambda: program.named("radio button", OPTION, SETTEI)))
    return program


def step_button(program, arrow):
    verb = "増やします" if arrow == "▲" else "減らします"
    return await_(f"saw the seconds' {arrow}", lambda: program.find(
        lambda n: n.get_role_name() == "push button"
        and n.get_description().startswith(f"{OPTION}の「秒」を１{verb}")))


def confirm(program):
    click_at(program.named("push button", "確定", SETTEI))
    await_("asked whether to wait", lambda: program.window(desktop.BOX))
    keys("Return")


def steps_and_a_run(orca, program_path, work):
    tone = desktop.write_tones(work, (TONE_SECONDS,))
    program = start(program_path, work, tone)
    try:
        # The first click also gives the button the focus: Orca says it with its role.
        for number in (1, 2, 3):
            click_at(step_button(program, "▲"))
            orca.hears(f"the seconds' ▲ say {number}",
                       lambda u, n=number: u.startswith(f"▲（いま {n}）"))
        click_at(step_button(program, "▼"))
        orca.hears("the seconds' ▼ say 2", lambda u: u.startswith("▼（いま 2）"))
        confirm(program)
        orca.hears("the run start", lambda u: u.startswith("再生準備中..."))
        orca.hears("a progress figure", lambda u: re.fullmatch(r"[0-9]+ percent\.", u))
        orca.hears("the end text", lambda u: u == "再生を完了しました。")
    finally:
        program.end()


def a_missing_file(orca, program_path, work):
    program = start(program_path, work, [f"{work}/no-such-tone.wav"])
    try:
        # Orca reads the events of a program that has just started a second or more behind
        # them. A click it looks at only once the failure's box is up makes that box its
        # focus unspoken, and the box is never read: so the countdown is long enough, and
        # Orca has caught up with the clicks, before the run comes due.
        for number in (1, 2, 3):
            click_at(step_button(program, "▲"))
            orca.hears(f"the seconds' ▲ say {number}",
                       lambda u, n=number: u.startswith(f"▲（いま {n}）"))
        confirm(program)
        orca.hears("that a file could not be played",
                   lambda u: u == "再生できないファイルがありました。")
        orca.hears("the box naming the file", lambda u: "次のファイルを再生できませんでした。" in u
                   and "no-such-tone.wav" in u)
    finally:
        program.end()


def main():
    if shutil.which("orca") is None:
        print("SKIP: Orca is not installed (tools/install-deps.sh installs it); "
              "what a screen reader says was not checked")
        sys.exit(SKIPPED)
    program_path = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tellwick-orca.")
    orca = Orca(work)
    failed = False
    try:
        for check in (steps_and_a_run, a_missing_file):
            case = f"{work}/{check.__name__}"
            os.makedirs(case)
            desktop.X_WINDOWS.clear()
            try:
                check(orca, program_path, case)
                print(f"PASS: {check.__name__}")
            except Fault as fault:
                print(f"FAIL: {check.__name__}: {fault} (Orca's log: {work}/orca.log)")
                failed = True
    finally:
        orca.end()
    if not failed:
        shutil.rmtree(work, ignore_errors=True)  # a failure keeps Orca's log for reading
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
