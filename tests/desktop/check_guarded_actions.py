#!/usr/bin/python3
"""A guarded action during a run, done as a person does it, checked from outside the program.

The real program plays three short tones into a private sound server; during the play pass a
person opens a menu, asks for the about box, leaves the settings window or clicks one of its
buttons, by keyboard or by mouse (XTEST, through xdotool). The stop box must then stay until
OK is pressed, and Main must show the end text. What is on the screen is read from the X
server (xdotool, xwininfo) and from the program's accessible objects (AT-SPI), never from the
program's own reports.

Usage: check_guarded_actions.py PROGRAM RUN ACTION
  RUN     test (F5) | scheduled (a countdown confirmed in the settings window)
  ACTION  one of ACTIONS below; each is done once by keyboard and once by mouse
Runs under tests/support/private-desktop.sh --a11y [--wm] and tools/private-pulse.sh.
TELLWICK_SHOT=FILE.png keeps a picture of the screen when a case fails.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import time
import wave

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAIN = "Tellwick [メイン]"
SETTEI = "Tellwick [再生設定]"
BOX = "Tellwk"
STOP_TEXT = "メッセージ再生中はずれが生じるため、いじらないでください。\n\n継続できません。再生を終了します..."
END_TEXT = {"test": "再生待機中です。", "scheduled": "再生を中断しました。"}
TONES = (3.0, 0.5, 1.5)
TITLE = "Tellwick [このメッセージの題名]"
# Long enough for a loaded machine under the sanitizers to find its windows; the run's
# faults show in well under it.
PATIENCE = 20.0


class Fault(Exception):
    pass


def await_(what, test, patience=PATIENCE):
    """Waits until test() gives something true, and gives it."""
    deadline = time.monotonic() + patience
    while True:
        try:
            got = test()
        except Exception:  # an object that went while it was read
            got = None
        if got is not None and got is not False and got != "" and got != []:
            return got
        if time.monotonic() > deadline:
            raise Fault(f"never {what}")
        time.sleep(0.02)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, stdout=subprocess.DEVNULL)


def keys(*names):
    xdotool("key", "--delay", "30", *names)


def centre(node):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def click_xy(point):
    xdotool("mousemove", str(point[0]), str(point[1]))
    xdotool("click", "1")


def click_at(node):
    click_xy(centre(node))


def exactly(name):
    """xdotool's pattern for a window name, whole."""
    return "^" + "".join("\\" + c if c in "[].()*+?^$|\\" else c for c in name) + "$"


def mapped_windows(name):
    """The program's windows of this exact caption that the X server shows."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", exactly(name)],
                           capture_output=True, text=True).stdout.split()
    shown = []
    for window in found:
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Map State: IsViewable" in info:
            shown.append(window)
    return shown


class Program:
    def __init__(self, path, work):
        env = dict(os.environ, HOME=work, XDG_STATE_HOME=f"{work}/state",
                   XDG_CONFIG_HOME=f"{work}/config", LC_ALL="C.UTF-8", QT_FATAL_WARNINGS="0")
        self.log = open(f"{work}/program.log", "w")
        self.status_box = None
        self.process = subprocess.Popen([path, f"{work}/list.twl"], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    def app(self):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and self.started(app.get_process_id()):
                return app
        return None

    def started(self, pid):
        """The process is the program, or one it started (a debugger's)."""
        if pid == self.process.pid:
            return True
        try:
            with open(f"/proc/{pid}/status") as status:
                return any(line.split() == ["PPid:", str(self.process.pid)] for line in status)
        except OSError:
            return False

    def alive(self):
        if self.process.poll() is not None:
            raise Fault(f"the program ended with status {self.process.returncode}")
        return True

    def find(self, test, root=None):
        """The first accessible object (depth first) for which test holds."""
        root = root if root is not None else self.app()
        if root is None:
            return None
        stack = [root]
        while stack:
            node = stack.pop()
            if node is None:
                continue
            if test(node):
                return node
            stack.extend(node.get_child_at_index(i)
                         for i in reversed(range(node.get_child_count())))
        return None

    def window(self, caption):
        self.alive()
        app = self.app()
        if app is None:
            return None
        for i in range(app.get_child_count()):
            top = app.get_child_at_index(i)
            if top is None or top.get_role_name() not in ("frame", "alert", "dialog", "filler"):
                continue
            if top.get_name() == caption:
                return top
            # Main's accessible name changes while it is minimised; its status box tells it.
            if caption == MAIN and top.get_role_name() == "frame" and self.find(
                    lambda n: n.get_role_name() == "status bar", top) is not None:
                return top
        return None

    def named(self, role, name, window):
        top = self.window(window)
        if top is None:
            return None
        return self.find(lambda n: n.get_role_name() == role and n.get_name() == name, top)

    def box_text(self):
        box = self.window(BOX)
        label = None if box is None else self.find(
            lambda n: n.get_role_name() == "label" and n.get_name() != "", box)
        return None if label is None else label.get_name()

    def status(self):
        """Main's status box. Found once: during a play pass each question to the program
        waits for its next pump, and a search asks many."""
        if self.status_box is None:
            main = self.window(MAIN)
            self.status_box = None if main is None else self.find(
                lambda n: n.get_role_name() == "status bar", main)
        return None if self.status_box is None else self.status_box.get_name()

    def clock_line(self):
        main = self.window(MAIN)
        labels = []
        if main is not None:
            self.find(lambda n: n.get_role_name() == "label" and labels.append(n.get_name()),
                      main)
        # The clock line is the label after ただいまの時刻.
        return labels[labels.index("ただいまの時刻") + 1] if "ただいまの時刻" in labels else None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def write_tones(work, tones=TONES):
    paths = []
    for i, seconds in enumerate(tones):
        path = f"{work}/tone{i}.wav"
        with wave.open(path, "wb") as out:
            out.setnchannels(2)
            out.setsampwidth(2)
            out.setframerate(48000)
            frames = bytearray()
            for n in range(int(seconds * 48000)):
                sample = int(8000 * math.sin(2 * math.pi * 440 * n / 48000))
                frames += struct.pack("<hh", sample, sample)
            out.writeframes(bytes(frames))
        paths.append(path)
    return paths


def write_list(work, paths):
    def text(data):
        return struct.pack("<H", len(data)) + data
    record = b"".join(text(p.encode("ascii")) for p in paths)
    record += text(b"") * (1000 - len(paths))
    record += text(b"T") + text(b"B") + text(b"A")
    with open(f"{work}/list.twl", "wb") as out:
        out.write(record)


# The X windows of the captions, found by their captions while these are the windows' own: a
# run writes its progress into Main's caption.
X_WINDOWS = {}


def has_focus(caption):
    if caption not in X_WINDOWS:
        found = subprocess.run(["xdotool", "search", "--name", exactly(caption)],
                               capture_output=True, text=True).stdout.split()
        if not found:
            return False
        X_WINDOWS[caption] = found[0]
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                          text=True).stdout.strip() == X_WINDOWS[caption]


def focus(program, caption):
    """A person clicks into a window (on a label) before typing into it; gives the place
    clicked, for clicking there again during a run."""
    window = await_(f"saw {caption}", lambda: program.window(caption))
    point = centre(program.find(lambda n: n.get_role_name() in ("label", "filler"), window))
    focus_at(caption, point)
    return point


def focus_at(caption, point):
    if not has_focus(caption):
        click_xy(point)
        await_(f"gave {caption} the focus", lambda: has_focus(caption))


def confirm_countdown(program, seconds):
    """In the settings window: the countdown option, its seconds, 確定 and Yes."""
    focus(program, SETTEI)
    option = "今からの経過時間による設定"

    def field_value():
        field = program.find(lambda n: n.get_role_name() == "text" and n.get_name() == "秒"
                             and n.get_description() == option)
        return Atspi.Text.get_text(field, 0, -1).strip()

    def up():
        return program.find(lambda n: n.get_role_name() == "push button"
                            and n.get_description().startswith(f"{option}の「秒」を１増やします"))
    # Each click is made where the button is now: the window moves to its corner as it shows.
    click_at(await_("saw the countdown option",
                    lambda: program.named("radio button", option, SETTEI)))
    while int(field_value() or 0) < seconds:
        before = field_value()
        click_at(await_("saw the seconds' ▲", up))
        await_("stepped the seconds", lambda: field_value() != before, patience=2)
    click_at(program.named("push button", "確定", SETTEI))
    await_("asked whether to wait", lambda: program.window(BOX))
    keys("Return")
    await_("put the question away", lambda: program.window(BOX) is None)


# Each action is made ready while the program is idle (a reader's questions are answered only
# at the pumps of a play pass, a few a second) and done, at once, during the play pass.
def open_menu(caption):
    def ready(program, by):
        if by == "key":
            return lambda: keys("alt+" + caption[caption.index("(") + 1].lower())
        point = centre(program.named("menu item", caption, MAIN))
        return lambda: click_xy(point)
    return ready


def settei_exit(program, by):
    if by == "key":
        return lambda: keys("alt+x")
    point = centre(program.named("menu item", "終了(X)", SETTEI))
    return lambda: click_xy(point)


def settei_button(name):
    def ready(program, by):
        button = program.named("push button", name, SETTEI)
        if by == "key":
            # The keyboard's focus moved to the button, as Tab does, then the space bar.
            button.grab_focus()
            return lambda: keys("space")
        point = centre(button)
        return lambda: click_xy(point)
    return ready


def restore_main(program, by):
    # A task bar's button: the window manager restores the window.
    window = subprocess.run(["xdotool", "search", "--name", exactly(MAIN)], capture_output=True,
                            text=True).stdout.split()[0]
    return lambda: xdotool("windowactivate", window)


# Each action: where the person stands when the run plays (Main or Settei), and what they do.
ACTIONS = {
    "file-menu": (MAIN, open_menu("ファイル(F)")),
    "settings-menu": (MAIN, open_menu("設定(S)")),
    "about": (MAIN, open_menu("バージョン情報...(V)")),
    "settei-exit": (SETTEI, settei_exit),
    "settei-now": (SETTEI, settei_button("現在の時刻に設定")),
    "restore-main": (MAIN, restore_main),
}


def press_ok(program, by):
    if by == "key":
        keys("Return")
    else:
        box = program.window(BOX)
        click_at(program.find(lambda n: n.get_role_name() == "push button", box))


def playing(program):
    """The play pass has begun: the status box counts the seconds played."""
    return (program.status() or "").startswith("再生中...")


def screen_brightness(node):
    """The mean brightness, 0 to 1, of what the X server shows at an object's place."""
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    crop = f"{extents.width}x{extents.height}+{extents.x}+{extents.y}"
    shot = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    mean = subprocess.run(["convert", "xwd:-", "-crop", crop, "-colorspace", "Gray", "-format",
                           "%[fx:mean]", "info:"], input=shot, capture_output=True,
                          check=True).stdout
    return float(mean)


def put_load_message_away(program):
    """The program started with a play list says it loaded it: OK, then Main has the focus."""
    await_("showed the play list's load message", program.box_text)
    keys("Return")
    await_("put the load message away", lambda: program.window(BOX) is None)
    await_("showed Main's status box", program.status)
    focus(program, MAIN)


def main_on_screen():
    return bool(mapped_windows(MAIN))


def check(program_path, run, action, by):
    X_WINDOWS.clear()
    work = tempfile.mkdtemp(prefix="tellwick-guarded.")
    write_list(work, write_tones(work))
    program = Program(program_path, work)
    stand, act = ACTIONS[action]
    try:
        put_load_message_away(program)
        if run == "test":
            if stand == SETTEI:
                # The settings window's places, learnt before the run; back to Main for F5.
                keys("F4")
                focus(program, SETTEI)
                deed = act(program, by)
                settei_exit(program, "key")()
                focus(program, MAIN)
            else:
                deed = act(program, by)
            program.status()
            keys("F5")
            await_("began the play pass", lambda: playing(program))
            if stand == SETTEI:
                keys("F4")  # no guard: the settings window comes up during the run
                await_("showed the settings window", lambda: mapped_windows(SETTEI))
                click_xy((4, 30))  # into the settings window, on no control
        else:
            keys("F4")
            confirm_countdown(program, 5)
            if action != "restore-main" and not main_on_screen():
                restore_main(program, by)()  # before the run: nothing to stop yet
                await_("restored Main", main_on_screen)
            if stand == SETTEI:
                focus(program, MAIN)
                keys("F4")
                point = focus(program, SETTEI)
            elif action != "restore-main":
                point = focus(program, MAIN)
            deed = act(program, by)
            await_("began the play pass", lambda: playing(program))
            # The title window comes up in front, and a window manager gives it the focus.
            if action != "restore-main":
                focus_at(stand, point)
        deed()
        if action == "about":
            await_("showed the about box", lambda: (program.box_text() or "").startswith(
                "バージョン情報"))
            press_ok(program, by)
            await_("put the about box away", lambda: not (program.box_text() or "").startswith(
                "バージョン情報"))
        await_("showed the stop box", lambda: program.box_text() == STOP_TEXT)

        def box_stays():
            if program.box_text() != STOP_TEXT or not mapped_windows(BOX):
                raise Fault("the stop box went away although nobody pressed OK; "
                            f"Main reads {program.status()!r}")
        box_stays()
        if run == "test" and program.window(MAIN) is not None:
            # The tick goes on behind the box of a test playback: two steps of the clock
            # line show the program well past the moment the box came up.
            before = program.clock_line()
            await_("moved the clock on", lambda: program.clock_line() not in (None, before))
            second = program.clock_line()
            await_("moved the clock on again", lambda: program.clock_line() not in (None, second))
        else:
            # A scheduled run holds the tick: the program answering its readers a few times
            # over shows its box's loop turning.
            for _ in range(10):
                box_stays()
        box_stays()
        press_ok(program, by)
        await_("put the stop box away",
               lambda: program.window(BOX) is None and not mapped_windows(BOX))
        if program.window(MAIN) is None:
            settei_exit(program, "mouse")()
        await_(f"wrote the end text {END_TEXT[run]!r} (Main reads {program.status()!r})",
               lambda: program.status() == END_TEXT[run], patience=5)
        if run == "scheduled" and mapped_windows(TITLE):
            raise Fault("the title window stays after the run")
        if mapped_windows(MAIN) and screen_brightness(program.status_box) < 0.3:
            raise Fault("Main's status box is dark on the screen: the window is not drawn")
    except Fault:
        if os.environ.get("TELLWICK_SHOT"):
            subprocess.run(f"xwd -root -silent | convert xwd:- {os.environ['TELLWICK_SHOT']}",
                           shell=True)
        raise
    finally:
        program.end()


def main():
    program, run, action = sys.argv[1:4]
    failed = []
    for by in ("key", "mouse"):
        try:
            check(program, run, action, by)
            print(f"PASS: {run} {action} by {by}")
        except Fault as fault:
            print(f"FAIL: {run} {action} by {by}: {fault}")
            failed.append(by)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
