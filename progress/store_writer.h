// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Module1 {

/// A thread of its own that carries out jobs one after the other, in the order
/// they were posted, each to its end before the next begins. The store's writes
/// go through it so that the game need not wait for the disk, while the store
/// on disk still passes through every state the writes leave in turn.
class OrderedWriter
{
public:
    using Job = std::function<void()>;

    OrderedWriter() = default;
    OrderedWriter(const OrderedWriter &) = delete;
    OrderedWriter &operator=(const OrderedWriter &) = delete;
    /// Carries out every job still waiting, then ends the thread.
    ~OrderedWriter();

    /// Queues `job`; returns at once. The thread is started by the first job.
    void post(Job job);
    /// Returns once every job posted before the call is done.
    void flush();
    /// Whether a posted job is waiting or under way.
    bool busy();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    bool m_working = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace Module1
