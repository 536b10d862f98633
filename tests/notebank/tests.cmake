murmelbox_test(tst_import SOURCES notebank/tst_import.cpp)
murmelbox_test(tst_noteoperations SOURCES notebank/tst_noteoperations.cpp)
