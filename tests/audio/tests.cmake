# Audio tests. All but tst_audiotext use the private sound server of
# scripts/env/audio.sh (PULSE_SERVER, MURMELBOX_TEST_SPEECH_WAV); they feed
# and capture the same virtual microphone and speaker, so they run one at a
# time (any other test that uses the sound server should take the same lock).
murmelbox_test(tst_audiotext SOURCES audio/tst_audiotext.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_mediaengine SOURCES audio/tst_mediaengine.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_encoder SOURCES audio/tst_encoder.cpp LIBS murmelbox_audio LABELS audio)
murmelbox_test(tst_recorderplayer SOURCES audio/tst_recorderplayer.cpp LIBS murmelbox_audio LABELS audio)
set_tests_properties(tst_mediaengine tst_recorderplayer PROPERTIES RESOURCE_LOCK sound_server)
