# Start-up to the first painted main window against opening the bank alone.
murmelbox_bench(bench_startup SOURCES startup_bench.cpp LIBS murmelbox_ui)
# Num * to the painted recording indicator and to the first captured sound,
# against the bare engine; idle CPU of the window with its 25 ms tick.
murmelbox_bench(bench_transport SOURCES transport_bench.cpp LIBS murmelbox_ui)
