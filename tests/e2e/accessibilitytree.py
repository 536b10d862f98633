#!/usr/bin/python3
"""Reads a running program's windows as a screen reader does, through the
accessibility bus (pyatspi).

  accessibilitytree.py PID check WINDOW DUMPFILE
      writes the tree of the window titled WINDOW to DUMPFILE and fails on
      a showing control without a name, on a name with padding or a TAB, on
      a cell or row header whose name carries a file path, and on a slider
      or level without a value.
  accessibilitytree.py PID tab WINDOW COUNT KEY
      presses KEY (an xdotool key name) COUNT times and prints where the
      focus went each time; fails when the focus stays in a table or a
      text box for a press.
  accessibilitytree.py PID focus WINDOW
      prints the focused object.
  accessibilitytree.py PID cells WINDOW KEYS
      presses KEYS (xdotool key names, comma-separated) in turn in the
      focused grid until a focus
      event names one of its cells, then prints that cell; fails when the
      event names no cell, when the grid's focused cell is another one, or
      when a table without the focus still has a focused cell.
Exit codes: 0 passed, 1 failed, 2 the program or window was not found.
"""

import subprocess
import sys
import time

import pyatspi

# Roles a person operates or reads as a control: each needs a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_LEVEL_BAR, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SCROLL_BAR,
    pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_STATUS_BAR,
}
CELL_ROLES = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_ROW_HEADER, pyatspi.ROLE_COLUMN_HEADER}
TRAPPING_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
WAIT_SECONDS = 60


def application(pid):
    deadline = time.time() + WAIT_SECONDS
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.5)
    return None


def window(app, title):
    deadline = time.time() + WAIT_SECONDS
    while time.time() < deadline:
        for top in app:
            try:
                if top is not None and top.name == title:
                    return top
            except Exception:
                pass
        time.sleep(0.5)
    return None


def states(obj):
    state = obj.getState()
    return [pyatspi.stateToString(s) for s in state.getStates()]


def showing(obj):
    state = obj.getState()
    return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)


def value_of(obj):
    try:
        v = obj.queryValue()
        return v.currentValue, v.minimumValue, v.maximumValue
    except NotImplementedError:
        return None


def text_of(obj):
    try:
        t = obj.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return None


def label(obj):
    return '%s "%s"' % (obj.getRoleName(), obj.name)


def walk(obj, depth, lines, problems, path):
    role = obj.getRole()
    name = obj.name or ''
    line = '%s%s "%s"' % ('  ' * depth, obj.getRoleName(), name)
    if obj.description:
        line += ' description="%s"' % obj.description
    value = value_of(obj)
    if value is not None:
        line += ' value=%s of %s..%s' % value
    line += ' [%s]' % ' '.join(states(obj))
    for relation in obj.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
            line += ' labelled-by=%s' % ','.join(label(t) for t in targets if t is not None)
    lines.append(line)
    here = path + [label(obj)]
    if showing(obj):
        if role in CONTROL_ROLES and not name.strip():
            problems.append('showing %s without a name: %s' % (obj.getRoleName(), ' / '.join(here)))
        if name != name.strip():
            problems.append('name with padding "%s": %s' % (name, ' / '.join(here)))
        if '\t' in name:
            problems.append('name with a TAB "%s": %s' % (name, ' / '.join(here)))
        if role in CELL_ROLES and '/' in name:
            problems.append('cell name carries a path "%s": %s' % (name, ' / '.join(here)))
        if role in (pyatspi.ROLE_SLIDER, pyatspi.ROLE_PROGRESS_BAR) and value is None:
            problems.append('%s without a value: %s' % (obj.getRoleName(), ' / '.join(here)))
    for child in obj:
        if child is not None:
            walk(child, depth + 1, lines, problems, here)


def focused(obj):
    """The outermost focused object from obj down that is not a table cell
    (a grid's current cell reports the focus too, and a text box's viewport
    reports its box's), or None."""
    if obj.getState().contains(pyatspi.STATE_FOCUSED) and obj.getRole() not in CELL_ROLES:
        return obj
    if obj.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        return None  # its cells are no widgets of their own
    for child in obj:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        below = focused(child)
        if below is not None:
            return below
    return None


def describe_focus(top):
    obj = focused(top)
    if obj is None:
        return None, 'nothing'
    text = label(obj)
    if obj.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
        text += ' text="%s"' % (text_of(obj) or '').replace('\t', '\\t')
    return obj, text


def check(top, dump):
    lines, problems = [], []
    walk(top, 0, lines, problems, [])
    with open(dump, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')
        out.flush()
    for p in problems:
        print('PROBLEM: ' + p)
    print('%d objects, %d problems' % (len(lines), len(problems)))
    return 1 if problems else 0


def tab(top, count, key):
    failed = False
    obj, before = describe_focus(top)
    print('start: ' + before)
    for i in range(count):
        subprocess.run(['xdotool', 'key', '--clearmodifiers', key], check=False)
        deadline = time.time() + 20
        while True:
            obj_after, after = describe_focus(top)
            if after != before or time.time() > deadline:
                break
            time.sleep(0.1)
        print('%s %d: %s' % (key, i + 1, after))
        if after == before and obj is not None and obj.getRole() in TRAPPING_ROLES:
            print('PROBLEM: %s keeps the focus on %s' % (key, before))
            failed = True
        if '\\t' in after:
            print('PROBLEM: %s typed a TAB into %s' % (key, after))
            failed = True
        obj, before = obj_after, after
    return 1 if failed else 0


def focused_cells(obj, found):
    """The focused table cells below obj, with their tables."""
    if obj.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        for cell in obj:
            if cell is not None and cell.getState().contains(pyatspi.STATE_FOCUSED):
                found.append((obj, cell))
        return found
    for child in obj:
        if child is not None:
            focused_cells(child, found)
    return found


def cells(top, keys):
    from gi.repository import GLib
    heard = []

    def on_focus(event):
        if event.detail1 == 1 and event.source is not None:
            try:
                if event.source.getRole() == pyatspi.ROLE_TABLE_CELL:
                    heard.append(event.source.name)
            except Exception:
                pass

    pyatspi.Registry.registerEventListener(on_focus, 'object:state-changed:focused')
    context = GLib.MainContext.default()
    deadline = time.time() + WAIT_SECONDS
    # The program hears of the listener over the bus a moment later: press
    # again until an event arrives.
    presses = 0
    while not heard and time.time() < deadline:
        key = keys[presses % len(keys)]
        presses += 1
        subprocess.run(['xdotool', 'key', '--clearmodifiers', key], check=False)
        until = time.time() + 3
        while not heard and time.time() < until:
            while context.iteration(False):
                pass
            time.sleep(0.05)
    pyatspi.Registry.deregisterEventListener(on_focus, 'object:state-changed:focused')
    if not heard:
        print('PROBLEM: no focus event named a cell after %s' % ', '.join(keys))
        return 1
    print('heard: %s' % heard[-1])
    found = focused_cells(top, [])
    for table, cell in found:
        print('focused cell: %s in %s %s' % (label(cell), label(table), ' '.join(states(table))))
    failed = False
    for table, cell in found:
        if not table.getState().contains(pyatspi.STATE_FOCUSED):
            print('PROBLEM: %s has a focused cell without the focus' % label(table))
            failed = True
    in_focus = [cell for table, cell in found if table.getState().contains(pyatspi.STATE_FOCUSED)]
    if [c.name for c in in_focus][:1] != [heard[-1]]:
        print('PROBLEM: the event named "%s", the focused cell is %s' % (heard[-1], [label(c) for c in in_focus]))
        failed = True
    return 1 if failed else 0


def main():
    pid, command, title = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    app = application(pid)
    if app is None:
        print('no accessible application with process id %d' % pid)
        return 2
    top = window(app, title)
    if top is None:
        print('no window "%s" among: %s' % (title, ', '.join(label(w) for w in app if w is not None)))
        return 2
    if command == 'check':
        return check(top, sys.argv[4])
    if command == 'tab':
        return tab(top, int(sys.argv[4]), sys.argv[5])
    if command == 'cells':
        return cells(top, sys.argv[4].split(','))
    if command == 'focus':
        print(describe_focus(top)[1])
        return 0
    print('unknown command ' + command)
    return 2


if __name__ == '__main__':
    sys.exit(main())
