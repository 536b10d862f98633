# The whole program under the virtual display that scripts/test starts
# (skipped without DISPLAY): fresh start, bank with samples, close and quit question.
murmelbox_test(tst_e2e_startup SOURCES e2e/tst_e2e_startup.cpp e2e/x11close.cpp LIBS xcb LABELS e2e)
add_dependencies(tst_e2e_startup murmelbox)
# One recording end to end under the virtual display and the sound server:
# Num *, speech, Enter, F3, Esc, with screenshots (skipped without them).
murmelbox_test(tst_e2e_recording SOURCES e2e/tst_e2e_recording.cpp e2e/x11close.cpp LIBS xcb LABELS e2e audio)
add_dependencies(tst_e2e_recording murmelbox)
