// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/store_writer.h"

namespace Module1 {

// Callers hand jobs through one queue to a single worker thread, with m_mutex guarding the queue
// and both flags. Stopping does not discard jobs: the worker returns only once the queue is empty,
// so the join here lasts until the remaining ones have run.
OrderedWriter::~OrderedWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void OrderedWriter::post(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void OrderedWriter::flush()
{
    std::unique_lock lock(m_mutex);
    // The last job leaves the queue before it runs, so an empty queue alone does not mean it is
    // done.
    m_done.wait(lock, [this] { return m_jobs.empty() && !m_working; });
}

bool OrderedWriter::busy()
{
    std::lock_guard lock(m_mutex);
    return !m_jobs.empty() || m_working;
}

void OrderedWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        // Stopping still carries out what was asked for: the jobs are writes
        // the player's progress depends on.
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_working = true;
        // Released so that post() need not wait for a running job; a job calling flush() would
        // wait for itself for ever.
        lock.unlock();
        job();
        lock.lock();
        m_working = false;
        if (m_jobs.empty())
            m_done.notify_all();
    }
}

} // namespace Module1
