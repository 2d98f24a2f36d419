"""Uses the program as a screen reader does, through AT-SPI.

Finds the boxes by their accessible names, types a task, presses
«Рассчитать!» through its action while it holds the focus, and reads back
the total and the four shipments. The total is a notification that comes
into view after each calculation: what a screen reader reads out at once.

Run with Debian's python3-pyatspi on a session bus, with an X server and a
window manager (dbus-run-session, xvfb-run, testing/with_window_manager.sh):
accessibility_test.py <program>
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TASK = {  # the task whose cheapest plan costs 37
    "Запас хлебозавода № 1": "5",
    "Запас хлебозавода № 2": "5",
    "Потребность склада № 1": "4",
    "Потребность склада № 2": "6",
    "Стоимость 1-1": "4",
    "Стоимость 1-2": "6",
    "Стоимость 2-1": "5",
    "Стоимость 2-2": "3",
}
SHIPMENTS = {"Перевозка 1-1": "4", "Перевозка 1-2": "1", "Перевозка 2-1": "0", "Перевозка 2-2": "5"}
TOTAL = "F min=37"


def fail(message):
    print("accessibility test: " + message, file=sys.stderr)
    sys.exit(1)


def pump_until(condition, seconds):
    """Handles the bus's events until condition() holds, for at most seconds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)


def find_frame(program_name):
    found = []

    def frame_there():
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != program_name:
                continue
            for window in app:
                if window is not None and window.getRole() == pyatspi.ROLE_FRAME:
                    found.append(window)
                    return True
        return False

    if not pump_until(frame_there, 10):
        fail("no frame of %s reached the accessibility bus" % program_name)
    return found[0]


def by_name(root, role):
    """The controls of this role under root, by accessible name."""
    found = {}

    def walk(node):
        for child in node:
            if child is None:
                continue
            if child.name and child.getRole() == role:
                found.setdefault(child.name, []).append(child)
            walk(child)

    walk(root)
    return found


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=env)
    try:
        frame = find_frame(os.path.basename(program))
        if frame.name != "Form1":
            fail("the frame is named %r" % frame.name)
        named = by_name(frame, pyatspi.ROLE_TEXT)
        named.update(by_name(frame, pyatspi.ROLE_PUSH_BUTTON))
        for name in list(TASK) + list(SHIPMENTS) + ["Рассчитать!", "О программе"]:
            if len(named.get(name, [])) != 1:
                fail("%d boxes or buttons named %r" % (len(named.get(name, [])), name))

        told = []

        def on_showing(event):
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                told.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")

        for name, text in TASK.items():
            named[name][0].queryEditableText().setTextContents(text)
        button = named["Рассчитать!"][0]
        button.queryComponent().grabFocus()
        if not pump_until(lambda: button.getState().contains(pyatspi.STATE_FOCUSED), 5):
            fail("«Рассчитать!» did not take the focus")
        action = button.queryAction()
        press = [action.getName(i) for i in range(action.nActions)].index("Press")
        for presses in (1, 2):  # an equal total is told again
            action.doAction(press)
            if not pump_until(lambda: len(told) >= presses, 5):
                fail("no notification after press %d: %r" % (presses, told))

        totals = by_name(frame, pyatspi.ROLE_NOTIFICATION).get(TOTAL, [])
        if len(totals) != 1 or not totals[0].getState().contains(pyatspi.STATE_SHOWING):
            fail("no total panel showing %r" % TOTAL)
        for name, expected in SHIPMENTS.items():
            text = named[name][0].queryText().getText(0, -1)
            if text != expected:
                fail("%s reads %r, expected %r" % (name, text, expected))
        if told != [TOTAL, TOTAL]:
            fail("notifications %r, expected the total after each press" % told)
        if not button.getState().contains(pyatspi.STATE_FOCUSED):
            fail("the focus left «Рассчитать!»")
        print("accessibility test: passed")
    finally:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            print("accessibility test: ending the program, which outlived its 5 s",
                  file=sys.stderr)
            process.kill()
            process.wait()


if __name__ == "__main__":
    main()
