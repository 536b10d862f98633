#pragma once
// What screen readers are told about the program's own drawn controls: the
// position slider's place as a time, the input level as a percentage, an
// option list by its label and shown item, the panes' grids as tables of
// what they show, the announcer as a notification. Installed once, before
// any window shows.

void installAccessibleViews();
