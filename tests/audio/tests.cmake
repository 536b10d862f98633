# Audio tests. The ones marked "audio" need the private sound server of
# scripts/env/audio.sh (PULSE_SERVER, MURMELBOX_TEST_SPEECH_WAV).
murmelbox_test(tst_audiotext SOURCES audio/tst_audiotext.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_mediaengine SOURCES audio/tst_mediaengine.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_encoder SOURCES audio/tst_encoder.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_recorderplayer SOURCES audio/tst_recorderplayer.cpp LIBS murmelbox_audio LABELS audio)
