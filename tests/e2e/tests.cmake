# The whole program under the virtual display that scripts/test starts
# (skipped without DISPLAY): fresh start, bank with samples, close and quit question.
murmelbox_test(tst_e2e_startup SOURCES e2e/tst_e2e_startup.cpp e2e/x11close.cpp LIBS xcb LABELS e2e)
add_dependencies(tst_e2e_startup murmelbox)
# One recording end to end under the virtual display and the sound server:
# Num *, speech, Enter, F3, Esc, with screenshots (skipped without them).
murmelbox_test(tst_e2e_recording SOURCES e2e/tst_e2e_recording.cpp e2e/x11close.cpp LIBS xcb LABELS e2e audio)
add_dependencies(tst_e2e_recording murmelbox)
# One program at a time on the shared display (keys go to the active window),
# and one speaker into the shared microphone.
set_tests_properties(tst_e2e_startup PROPERTIES RESOURCE_LOCK display)
set_tests_properties(tst_e2e_recording PROPERTIES RESOURCE_LOCK "display;sound_server")
