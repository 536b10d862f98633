#pragma once
// Times a piece of work and its baseline in the same iterations, so that the
// reported ratio holds on a noisy machine.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// Processor time in seconds on clock: CLOCK_PROCESS_CPUTIME_ID for the
// whole program, CLOCK_THREAD_CPUTIME_ID for the calling thread.
inline double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class RatioTimer
{
public:
    template<typename F>
    void baseline(F &&work)
    {
        m_baseline += timed(work);
    }

    // The measured work is what the benchmark's own time shows (manual time).
    template<typename F>
    void measure(benchmark::State &state, F &&work)
    {
        const double s = timed(work);
        m_measured += s;
        ++m_iterations;
        state.SetIterationTime(s);
    }

    // Counters: baseline time, ratio to it, and cost per item (to show growth).
    void report(benchmark::State &state, int64_t items) const
    {
        if (m_iterations == 0)
            return;
        state.counters["baseline_ms"] = 1000.0 * m_baseline / m_iterations;
        state.counters["ratio"] = m_baseline > 0 ? m_measured / m_baseline : 0;
        state.counters["us_per_item"] = 1e6 * m_measured / m_iterations / double(items);
    }

private:
    template<typename F>
    static double timed(F &work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double m_baseline = 0;
    double m_measured = 0;
    int64_t m_iterations = 0;
};
