# Settings entries, recent banks, texts and window placement: no widgets.
murmelbox_test(tst_mainsettings SOURCES shell/tst_mainsettings.cpp LIBS murmelbox_ui LABELS ui)
# Start-up and shutdown, headless, including a second copy in another process.
murmelbox_test(tst_startup SOURCES shell/tst_startup.cpp LIBS murmelbox_ui LABELS ui)
# Recording and playback in the main window (offscreen) with the real engine
# and encoder; the sound cases need the private sound server.
murmelbox_test(tst_transport SOURCES shell/tst_transport.cpp LIBS murmelbox_ui LABELS ui audio)
target_include_directories(tst_transport PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/audio)
# The encoder settings and warm-up windows and the recording view's small parts, offscreen.
murmelbox_test(tst_audiowindows SOURCES audio-ui/tst_audiowindows.cpp LIBS murmelbox_ui LABELS ui)
# It speaks into the shared virtual microphone.
set_tests_properties(tst_transport PROPERTIES RESOURCE_LOCK sound_server)
