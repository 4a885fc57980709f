// A small pool of worker threads for the fluid solver's data-parallel loops. A loop over [0, count) is cut into
// chunks whose size never depends on the number of threads, so a loop gives the same result on 1 thread as on 8
// (each chunk does the same arithmetic, and per-chunk partial results can be combined in chunk order).
// With one thread, or on a platform without threads, every loop runs on the caller's thread: the serial path.
//
// Each thread starts on its own share of the chunks, the same share in every loop of the same length, so that
// the particles a thread wrote in one loop are still in its cache in the next; a thread done with its share
// takes chunks from the others' so that none waits on a slow one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine::Fluid
{

class WorkerPool
{
public:
    // The body of one chunk, borrowed for one loop: [begin, end) of the loop and the chunk's index. A plain
    // reference to the caller's lambda, so that starting a loop allocates nothing.
    struct ChunkBody
    {
        const void* object = nullptr;
        void (*call)(const void* object, int begin, int end, int chunk) = nullptr;

        void operator()(int begin, int end, int chunk) const { call(object, begin, end, chunk); }
    };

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

    // Runs body(begin, end, chunk) over [0, count) in chunks of `chunkSize` and returns when every chunk is done.
    // Chunks run in any order on any thread; nested calls from inside a body run serially.
    template <typename Body>
    void For(int count, int chunkSize, const Body& body)
    {
        Run(count, chunkSize,
            ChunkBody{&body, [](const void* object, int begin, int end, int chunk) {
                          (*static_cast<const Body*>(object))(begin, end, chunk);
                      }});
    }

private:
    // One thread's share of a loop's chunks: the next to take, packed with the loop's number (high half) so that
    // a worker still busy with an old loop can never take a chunk of the next one, and the share's end.
    struct alignas(64) Share
    {
        std::atomic<std::uint64_t> next{0};
        std::atomic<std::uint32_t> end{0};
    };

    void Run(int count, int chunkSize, ChunkBody body);
    void StartWorkers(int workers);
    void StopWorkers();
    void WorkerLoop(int home);
    // Runs chunks of loop `job`, its own share (`home`) first, then what is left of the others'.
    void RunChunks(std::uint32_t job, int home);

    int m_threadCount = 1;
    std::vector<std::thread> m_workers;

    // The loop being run. The fields are atomics because a late worker may read them while the next loop is
    // being set up; it then fails to take a chunk and leaves. The counters that every chunk touches sit on cache
    // lines of their own, away from the loop's description that every chunk reads.
    std::atomic<const ChunkBody*> m_body{nullptr};
    std::atomic<int> m_count{0};
    std::atomic<int> m_chunkSize{1};
    ChunkBody m_current;
    std::vector<Share> m_shares;
    alignas(64) std::atomic<std::uint32_t> m_running{0}; // the loop's number, for workers that wake up
    alignas(64) std::atomic<int> m_chunksDone{0};
    // Bumped for every loop (and to stop): what sleeping and spinning workers watch.
    alignas(64) std::atomic<std::uint32_t> m_announced{0};
    std::atomic<int> m_sleepers{0};
    alignas(64) std::uint32_t m_job = 0;
    bool m_inLoop = false;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace Engine::Fluid
