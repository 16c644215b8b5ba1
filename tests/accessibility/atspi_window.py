"""What the scripts that read the running empreinte window over AT-SPI share: the checks'
report, finding the program and its controls, and waiting for a state."""
import sys
import time

import pyatspi
from gi.repository import GLib

R = pyatspi
failures = []
checks = 0


def expect(condition, what):
    global checks
    checks += 1
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        failures.append(what)


def finish():
    print("%d passed, %d failed" % (checks - len(failures), len(failures)))
    sys.exit(1 if failures else 0)


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def by_name(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def has(node, state):
    return node is not None and node.getState().contains(state)


def wait_for(predicate, seconds=5):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def main_window():
    """The program's window, or the end of the script when it cannot be found."""
    app = find_application("empreinte")
    expect(app is not None, "the program is on the accessibility bus")
    if app is None:
        finish()
    return app[0]


def text_of(node):
    return node.queryText().getText(0, -1)


def verdict_sentence(file_name):
    return "L'empreinte du fichier %s, correspond bien au CheckSum entré." % file_name


def pump_until(predicate, seconds=5):
    """Dispatches the bus's events while waiting for the predicate to hold."""
    deadline = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < deadline:
        while context.pending():
            context.iteration(False)
        if predicate():
            return True
        time.sleep(0.05)
    return False


def listen_to_showing():
    """The (role, name) of every object that becomes showing from now on, as a screen reader
    hears them; the list fills while pump_until runs."""
    heard = []
    # The role and name are asked of the program as each event comes, while it may be busy: a
    # call waits up to 10 s for its answer, not libatspi's 0.8 s, so that no event is lost.
    pyatspi.setTimeout(10000, 15000)

    def on_showing(event):
        if event.detail1 == 1:
            try:
                heard.append((event.source.getRole(), event.source.name))
            except Exception:  # the source may be gone already
                pass

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    return heard
