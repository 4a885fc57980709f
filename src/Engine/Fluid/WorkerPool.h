// A small pool of worker threads for the fluid solver's data-parallel loops. A loop over [0, count) is cut into
// chunks whose size never depends on the number of threads, so a loop gives the same result on 1 thread as on 8
// (each chunk does the same arithmetic, and per-chunk partial results can be combined in chunk order).
// With one thread, or on a platform without threads, every loop runs on the caller's thread: the serial path.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Fluid
{

class WorkerPool
{
public:
    // The body of one chunk: [begin, end) of the loop, and the chunk's index.
    using ChunkBody = std::function<void(int begin, int end, int chunk)>;

    // threadCount counts the caller: 1 makes no thread at all.
    explicit WorkerPool(int threadCount = 1);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Ends the old workers and starts new ones; 0 or less picks a count for this machine.
    void SetThreadCount(int threadCount);
    int ThreadCount() const { return m_threadCount; }

    // The threads a count of 0 stands for: the processors this run may use, less one for whoever else is busy, at
    // least 1 and at most 8.
    static int AutomaticThreadCount();

    // Number of chunks a loop over `count` items is cut into.
    static int ChunkCount(int count, int chunkSize) { return count <= 0 ? 0 : (count + chunkSize - 1) / chunkSize; }

    // Runs body over [0, count) in chunks of `chunkSize` and returns when every chunk is done. Chunks run in any
    // order on any thread; nested calls from inside a body run serially.
    void For(int count, int chunkSize, const ChunkBody& body);

private:
    void StartWorkers(int workers);
    void StopWorkers();
    void WorkerLoop();
    void RunChunks(std::uint32_t job);

    int m_threadCount = 1;
    std::vector<std::thread> m_workers;

    // The loop being run. m_work packs the loop's number (high half) with its next chunk (low half), so a worker
    // still busy with an old loop can never take a chunk of the next one. The fields are atomics because a late
    // worker may read them while the next loop is being set up; it then fails to take a chunk and leaves.
    std::atomic<const ChunkBody*> m_body{nullptr};
    std::atomic<int> m_count{0};
    std::atomic<int> m_chunkSize{1};
    std::atomic<int> m_chunks{0};
    std::atomic<std::uint64_t> m_work{0};
    std::atomic<int> m_chunksDone{0};
    std::uint32_t m_job = 0;
    // Bumped for every loop (and to stop): what sleeping and spinning workers watch.
    std::atomic<std::uint32_t> m_announced{0};
    std::atomic<int> m_sleepers{0};
    bool m_inLoop = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace Engine::Fluid
