# The whole program under the virtual display that scripts/test starts
# (skipped without DISPLAY): fresh start, bank with samples, close and quit question.
murmelbox_test(tst_e2e_startup SOURCES e2e/tst_e2e_startup.cpp e2e/x11close.cpp LIBS xcb LABELS e2e)
add_dependencies(tst_e2e_startup murmelbox)
