# Audio figures; run with the private sound server of scripts/env/audio.sh.
murmelbox_bench(bench_audio SOURCES audio_bench.cpp LIBS murmelbox_audio)
