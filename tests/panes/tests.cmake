# The main window and both panes, offscreen: menus, clicks, keys, focus, status panels.
murmelbox_test(tst_panes SOURCES panes/tst_panes.cpp LIBS murmelbox_ui LABELS ui)
