# Start-up to the first painted main window against opening the bank alone.
murmelbox_bench(bench_startup SOURCES startup_bench.cpp LIBS murmelbox_ui)
