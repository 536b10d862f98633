# Settings entries, recent banks, texts and window placement: no widgets.
murmelbox_test(tst_mainsettings SOURCES shell/tst_mainsettings.cpp LIBS murmelbox_ui LABELS ui)
# Start-up and shutdown, headless, including a second copy in another process.
murmelbox_test(tst_startup SOURCES shell/tst_startup.cpp LIBS murmelbox_ui LABELS ui)
