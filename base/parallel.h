// Work over many independent items shared by a few threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace navello {

// Calls work(i) for every i below count: on this thread alone below
// `together` items, else on up to eight threads (this one among them), each
// taking the next item as it finishes one. Returns once every call has.
template <typename Work>
void forEachIndexInParallel(std::size_t count, std::size_t together, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            work(i);
        }
    };
    const unsigned threads =
        count < together ? 1u : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) {
        workers.emplace_back(run);
    }
    run();
    for (std::thread& w : workers) {
        w.join();
    }
}

}  // namespace navello
