#include "Engine/Fluid/WorkerPool.h"

#include "Engine/Platform/DeviceFacts.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Engine::Fluid
{

namespace
{

// A solver step is a dozen loops back to back with little serial work between them: a worker that has just
// finished one keeps looking for the next for a while (about 100 µs) instead of going to sleep and paying for a
// wake-up on every loop. Between frames it sleeps.
constexpr int SPIN_ROUNDS = 4000;
constexpr int MAX_AUTOMATIC_THREADS = 8;
// A chunk number past every loop's last chunk.
constexpr std::uint32_t CLOSED = 0xFFFFFFFFu;

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

constexpr std::uint64_t Pack(std::uint32_t job, std::uint32_t chunk)
{
    return (static_cast<std::uint64_t>(job) << 32) | chunk;
}

} // namespace

WorkerPool::WorkerPool(int threadCount)
{
    SetThreadCount(threadCount);
}

WorkerPool::~WorkerPool()
{
    StopWorkers();
}

int WorkerPool::AutomaticThreadCount()
{
    // The processors this run may use, not the machine's: a run pinned to one core gets one thread, instead of
    // workers that wait on each other for the same core.
    return std::clamp(DeviceFacts::UsableProcessorCount() - 1, 1, MAX_AUTOMATIC_THREADS);
}

void WorkerPool::SetThreadCount(int threadCount)
{
    const int wanted = threadCount <= 0 ? AutomaticThreadCount() : threadCount;
    if (wanted == m_threadCount && static_cast<int>(m_workers.size()) == wanted - 1)
    {
        return;
    }
    StopWorkers();
    m_threadCount = wanted;
    m_shares = std::vector<Share>(static_cast<std::size_t>(wanted));
    StartWorkers(wanted - 1);
}

void WorkerPool::StartWorkers(int workers)
{
    m_stopping = false;
    for (int i = 0; i < workers; ++i)
    {
        m_workers.emplace_back([this, i] { WorkerLoop(i + 1); });
    }
}

void WorkerPool::StopWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_announced.fetch_add(1);
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
    {
        worker.join();
    }
    m_workers.clear();
    m_stopping = false;
}

void WorkerPool::WorkerLoop(int home)
{
    std::uint32_t seen = m_announced.load();
    for (;;)
    {
        int spins = 0;
        while (m_announced.load() == seen && spins < SPIN_ROUNDS)
        {
            CpuRelax();
            ++spins;
        }
        if (m_announced.load() == seen)
        {
            std::unique_lock lock(m_mutex);
            m_sleepers.fetch_add(1);
            m_wake.wait(lock, [&] { return m_announced.load() != seen || m_stopping; });
            m_sleepers.fetch_sub(1);
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
            {
                return;
            }
        }
        seen = m_announced.load();
        RunChunks(m_running.load(), home);
    }
}

void WorkerPool::RunChunks(std::uint32_t job, int home)
{
    const int shares = static_cast<int>(m_shares.size());
    for (int k = 0; k < shares; ++k)
    {
        Share& share = m_shares[static_cast<std::size_t>((home + k) % shares)];
        std::uint64_t work = share.next.load();
        for (;;)
        {
            if (static_cast<std::uint32_t>(work >> 32) != job)
            {
                // The loop is over and the next one has begun: nothing of this one is left anywhere.
                return;
            }
            const auto chunk = static_cast<std::uint32_t>(work);
            if (chunk >= share.end.load())
            {
                break;
            }
            // Taken only while the counter still belongs to this job: a late worker never steals a chunk number
            // of the next loop.
            if (!share.next.compare_exchange_weak(work, work + 1))
            {
                continue;
            }
            const int begin = static_cast<int>(chunk) * m_chunkSize.load();
            const int end = std::min(m_count.load(), begin + m_chunkSize.load());
            (*m_body.load())(begin, end, static_cast<int>(chunk));
            m_chunksDone.fetch_add(1, std::memory_order_release);
            work = share.next.load();
        }
    }
}

void WorkerPool::Run(int count, int chunkSize, ChunkBody body)
{
    chunkSize = std::max(chunkSize, 1);
    const int chunks = ChunkCount(count, chunkSize);
    if (chunks == 0)
    {
        return;
    }
    if (m_workers.empty() || chunks == 1 || m_inLoop)
    {
        for (int chunk = 0; chunk < chunks; ++chunk)
        {
            const int begin = chunk * chunkSize;
            body(begin, std::min(count, begin + chunkSize), chunk);
        }
        return;
    }

    m_inLoop = true;
    // Closes the last loop before its description changes: a worker that read the last loop's counters before
    // this point fails to take a chunk, whatever share ends it reads next.
    for (Share& share : m_shares)
    {
        share.next.store(Pack(m_job, CLOSED));
    }
    m_current = body;
    m_body = &m_current;
    m_count = count;
    m_chunkSize = chunkSize;
    m_chunksDone.store(0);
    ++m_job;
    // Thread t's share is the t-th of the chunks in order: neighbouring chunks stay on one thread.
    const auto shares = static_cast<std::uint32_t>(m_shares.size());
    const auto total = static_cast<std::uint32_t>(chunks);
    for (std::uint32_t t = 0; t < shares; ++t)
    {
        m_shares[t].end.store((t + 1) * total / shares);
        m_shares[t].next.store(Pack(m_job, t * total / shares));
    }
    m_running.store(m_job);
    m_announced.fetch_add(1);
    if (m_sleepers.load() > 0)
    {
        // Taking the lock orders this wake-up after a worker's last look at m_announced before it waits.
        {
            std::lock_guard lock(m_mutex);
        }
        m_wake.notify_all();
    }

    RunChunks(m_job, 0);
    while (m_chunksDone.load(std::memory_order_acquire) < chunks)
    {
        CpuRelax();
    }
    m_body = nullptr;
    m_inLoop = false;
}

} // namespace Engine::Fluid
