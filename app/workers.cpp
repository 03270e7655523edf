/*
 * Starts worker threads for one job each, keeps a count of those whose job has not returned, and
 * makes the program's critical sections. StartJob moves the job to the heap, counts it, and hands
 * it to RunJob on a new thread, which owns and frees it. WorkerThread holds only the thread's
 * handle.
 */
#include "app/workers.h"

#include <atomic>
#include <utility>

#include "platform/kernel/handles.h"

namespace app {

namespace {

std::atomic<int> runningWorkers{0};

using Job = std::function<win::DWORD()>;

// Counts the worker from its start until its job has returned; the job's
// result is the thread's exit code.
win::DWORD RunJob(void* parameter) {
    std::unique_ptr<Job> job(static_cast<Job*>(parameter));
    const win::DWORD code = (*job)();
    // The job and what it captured are destroyed before the count drops, so a count of zero means
    // no job state is left.
    job.reset();
    --runningWorkers;
    return code;
}

WorkerThread StartJob(Job job) {
    auto* owned = new Job(std::move(job));
    // Counted before the thread exists, so RunningWorkers never reads zero while a job is
    // starting.
    ++runningWorkers;
    WorkerThread thread(win::CreateThread(nullptr, 0, &RunJob, owned, 0, nullptr));
    // RunJob will never run here, so the count is undone and the job is freed here.
    if (!thread) {
        --runningWorkers;
        delete owned;
    }
    return thread;
}

}  // namespace

void LockDeleter::operator()(win::CRITICAL_SECTION* section) const {
    win::DeleteCriticalSection(section);
    delete section;
}

Lock CreateLock() {
    Lock lock(new win::CRITICAL_SECTION);
    win::InitializeCriticalSection(lock.get());
    return lock;
}

WorkerThread::~WorkerThread() {
    if (handle_ != nullptr) {
        win::CloseHandle(handle_);
    }
}

WorkerThread::WorkerThread(WorkerThread&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

WorkerThread& WorkerThread::operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
        // The old handle moves into this temporary, which closes it at the end of the block.
        WorkerThread gone(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

WorkerThread StartWorker(win::LPTHREAD_START_ROUTINE routine, void* argument) {
    return StartJob([routine, argument] { return routine(argument); });
}

WorkerThread StartWorker(std::function<void()> job) {
    return StartJob([job = std::move(job)] {
        job();
        return win::DWORD(0);
    });
}

int RunningWorkers() {
    return runningWorkers.load();
}

}  // namespace app
