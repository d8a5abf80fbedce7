/*
 * Lets workers run code on the Qt main thread, and lets threads wait without blocking that
 * traffic. Synchronize and Queue put calls into one shared queue, CheckSynchronize empties it on
 * the main thread, and WaitWhileProcessing keeps calling it while the main thread waits. TThread
 * builds on this: Start registers a shared State and detaches a std::thread, and Run goes through
 * Execute, OnTerminate and the end routines before it marks the State finished. Waiters look at
 * that State, which can outlive its TThread object.
 */
#include "platform/rtl/Threads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// The calls that wait for the main thread, and the condition every thread in
// WaitWhileProcessing (or in Synchronize) sleeps on.
struct MainThreadCalls {
  // Shared by the queue and the caller. The queue's mutex guards done and error; routine and
  // waited are set before the call is queued.
  struct Call {
    std::function<void()> routine;
    bool waited = false;  // a worker waits for it (Synchronize)
    bool done = false;
    std::exception_ptr error;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Call>> calls;
};

// Never freed: a worker may still hand a call over while the process ends.
MainThreadCalls& mainThreadCalls() {
  static auto* calls = new MainThreadCalls;
  return *calls;
}

// Has the main thread's event loop run the waiting calls soon.
void postCheckSynchronize() {
  // Without an application nothing is posted, and the call stays queued until something runs
  // CheckSynchronize. An event that finds the queue already emptied by a waiting main thread does
  // no harm.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
}

void enqueueMainThreadCall(const std::shared_ptr<MainThreadCalls::Call>& call) {
  MainThreadCalls& c = mainThreadCalls();
  {
    std::lock_guard lock(c.mutex);
    c.calls.push_back(call);
  }
  // Posted after the push, so that the event cannot be handled before its call is in the queue.
  postCheckSynchronize();
}

struct ThreadExceptionHandlerSlot {
  std::mutex mutex;
  TThread::ExceptionHandler handler;
};

ThreadExceptionHandlerSlot& threadExceptionHandler() {
  static auto* slot = new ThreadExceptionHandlerSlot;
  return *slot;
}

void logThreadException(TThread* thread, const std::exception_ptr& error) {
  LogException(thread ? "A worker thread ended by an exception" : "A queued call failed", error);
}

void handOverException(TThread* thread, const std::exception_ptr& error) {
  TThread::ExceptionHandler handler;
  {
    // The handler is copied under the lock and called without it, so it may itself call
    // SetExceptionHandler, and several threads can report at the same time.
    ThreadExceptionHandlerSlot& slot = threadExceptionHandler();
    std::lock_guard lock(slot.mutex);
    handler = slot.handler;
  }
  try {
    if (handler)
      handler(thread, error);
    else
      logThreadException(thread, error);
  } catch (...) {
    // A failing handler must not take the thread down with it.
  }
}

// Set by Run on a worker thread and null elsewhere. WaitFor and the destructor compare it with
// this to recognise a call from the thread itself.
thread_local TThread* currentThread = nullptr;
thread_local std::vector<std::function<void()>> atEndRoutines;

}  // namespace

bool IsMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void Synchronize(const std::function<void()>& routine) {
  // Queuing here would make the main thread wait for a call that only it can run.
  if (IsMainThread()) {
    routine();
    return;
  }
  auto call = std::make_shared<MainThreadCalls::Call>();
  call->routine = routine;
  call->waited = true;
  enqueueMainThreadCall(call);
  MainThreadCalls& c = mainThreadCalls();
  std::unique_lock lock(c.mutex);
  // Other sleepers share the condition, so a wake-up may concern another call; only this call's
  // done flag ends the wait. The lock is held again when error is read.
  c.changed.wait(lock, [&] { return call->done; });
  if (call->error) std::rethrow_exception(call->error);
}

bool CheckSynchronize() {
  if (!IsMainThread()) return false;
  MainThreadCalls& c = mainThreadCalls();
  bool ran = false;
  for (;;) {
    std::shared_ptr<MainThreadCalls::Call> call;
    {
      std::lock_guard lock(c.mutex);
      if (c.calls.empty()) break;
      // Taken off the queue first and run without the lock: the routine may queue more calls, or
      // wait and so enter CheckSynchronize again, without this call running twice.
      call = std::move(c.calls.front());
      c.calls.pop_front();
    }
    ran = true;
    std::exception_ptr error;
    try {
      call->routine();
    } catch (...) {
      error = std::current_exception();
    }
    // Nobody waits for a queued call, so its exception goes to the handler. A synchronised call
    // carries it back to the worker, which raises it again.
    if (!call->waited) {
      if (error) handOverException(nullptr, error);
      continue;
    }
    {
      std::lock_guard lock(c.mutex);
      call->error = error;
      call->done = true;
    }
    c.changed.notify_all();
  }
  return ran;
}

bool WaitWhileProcessing(const std::function<bool()>& done, int timeoutMs) {
  if (done()) return true;
  using Clock = std::chrono::steady_clock;
  // A negative timeout gets a deadline of now, which timedOut ignores.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  auto timedOut = [&] { return timeoutMs >= 0 && Clock::now() >= deadline; };
  if (IsMainThread() && QCoreApplication::instance()) {
    // Not a nested event loop: one would return at once while the
    // application is quitting, and the wait must hold then too. The poll
    // timer's ticks end each wait for events.
    QTimer poll;
    poll.start(2);
    while (!done()) {
      if (timedOut()) return done();
      CheckSynchronize();
      // The calls just run may have fulfilled done(), so it is looked at again before sleeping for
      // events.
      if (done()) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
  }
  // done() is read without the lock, so that it may take locks of its own;
  // a wake-up that falls between the look and the sleep waits one poll.
  MainThreadCalls& c = mainThreadCalls();
  while (!done()) {
    if (timedOut()) return done();
    std::unique_lock lock(c.mutex);
    c.changed.wait_for(lock, std::chrono::milliseconds(2));
  }
  return true;
}

void WakeWaitingThreads() { mainThreadCalls().changed.notify_all(); }

// ---------------------------------------------------------------- TThread

struct TThread::State {
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> terminated{false};
  mutable std::mutex mutex;
  std::exception_ptr fatal;
};

struct TThread::Workers {
  std::mutex mutex;
  std::vector<std::shared_ptr<State>> running;
};

TThread::Workers& TThread::workers() {
  static auto* w = new Workers;  // never freed: threads may end while the process does
  return *w;
}

TThread::TThread(bool CreateSuspended) : createSuspended_(CreateSuspended), state_(std::make_shared<State>()) {}

TThread::~TThread() {
  // A thread that frees itself gets here before finished is set. Waiting would then never end,
  // hence the test against currentThread.
  if (!Started() || Finished() || currentThread == this) return;
  Terminate();
  std::shared_ptr<State> state = state_;
  WaitWhileProcessing([&] { return state->finished.load(); });
}

void TThread::Start() {
  // The exchange lets just one of two simultaneous calls pass.
  if (state_->started.exchange(true)) throw Exception(QStringLiteral("Thread already started"));
  Workers& w = workers();
  {
    // Registered before the thread exists. A short thread could otherwise end and look for its
    // entry first, and the entry added afterwards would stay for good.
    std::lock_guard lock(w.mutex);
    w.running.push_back(state_);
  }
  try {
    std::thread([this] { Run(); }).detach();
  } catch (const std::system_error& e) {
    {
      // No Run will remove the entry, so it goes here; left behind, it would keep WaitForAll
      // waiting. Clearing started afterwards lets Start be tried again.
      std::lock_guard lock(w.mutex);
      w.running.erase(std::remove(w.running.begin(), w.running.end(), state_), w.running.end());
    }
    state_->started = false;
    throw Exception(QStringLiteral("Thread creation error: %1").arg(QString::fromLocal8Bit(e.what())));
  }
}

bool TThread::Started() const { return state_->started.load(); }
bool TThread::Finished() const { return state_->finished.load(); }
void TThread::Terminate() { state_->terminated = true; }
bool TThread::Terminated() const { return state_->terminated.load(); }

std::exception_ptr TThread::FatalException() const {
  std::lock_guard lock(state_->mutex);
  return state_->fatal;
}

int TThread::WaitFor() {
  // ReturnValue is read from the object after the wait, so an object that frees itself is refused.
  // The other two refusals are waits that could not end.
  if (FreeOnTerminate()) throw Exception(QStringLiteral("Cannot wait for a thread that frees itself"));
  if (currentThread == this) throw Exception(QStringLiteral("A thread cannot wait for itself"));
  if (!Started()) throw Exception(QStringLiteral("Cannot wait for a thread that was not started"));
  std::shared_ptr<State> state = state_;
  WaitWhileProcessing([&] { return state->finished.load(); });
  return ReturnValue();
}

void TThread::Run() {
  // Nothing of `this` is touched once the thread counts as finished: its
  // owner may free it from then on.
  std::shared_ptr<State> state = state_;
  currentThread = this;
  try {
    Execute();
  } catch (...) {
    std::lock_guard lock(state->mutex);
    // Stored before OnTerminate runs, so that its handler can already read FatalException.
    state->fatal = std::current_exception();
  }
  if (OnTerminate) {
    try {
      ::Synchronize([this] { OnTerminate(this); });
    } catch (...) {
      handOverException(this, std::current_exception());
    }
  }
  if (std::exception_ptr fatal = FatalException()) handOverException(this, fatal);
  // currentThread still points here during the delete, so the destructor returns at once, and
  // destructors can still register work with AtEnd.
  if (FreeOnTerminate()) delete this;
  currentThread = nullptr;
  // What the thread took (a destructor included) goes back before it ends.
  while (!atEndRoutines.empty()) {
    std::vector<std::function<void()>> routines = std::move(atEndRoutines);
    atEndRoutines.clear();
    for (auto& routine : routines) {
      // Each routine is guarded on its own, so one that fails does not keep the rest from running.
      try {
        routine();
      } catch (...) {
        handOverException(nullptr, std::current_exception());
      }
    }
  }
  // Set before the registry entry goes, so RunningCount may briefly count a thread whose WaitFor
  // has already returned.
  state->finished = true;
  Workers& w = workers();
  {
    std::lock_guard lock(w.mutex);
    w.running.erase(std::remove(w.running.begin(), w.running.end(), state), w.running.end());
  }
  WakeWaitingThreads();
}

TThread* TThread::CurrentThread() { return currentThread; }

bool TThread::AtEnd(std::function<void()> routine) {
  if (!currentThread) return false;
  atEndRoutines.push_back(std::move(routine));
  return true;
}

int TThread::RunningCount() {
  Workers& w = workers();
  std::lock_guard lock(w.mutex);
  return int(w.running.size());
}

void TThread::TerminateAll() {
  Workers& w = workers();
  std::lock_guard lock(w.mutex);
  // Reaches the workers through their States and only raises flags; a worker started later is not
  // affected.
  for (const auto& state : w.running) state->terminated = true;
}

void TThread::WaitForAll() {
  // A worker that waits for all waits for the others.
  const State* self = currentThread ? currentThread->state_.get() : nullptr;
  WaitWhileProcessing([self] {
    Workers& w = workers();
    std::lock_guard lock(w.mutex);
    // True for an empty registry. The registry is read anew at each look, so workers started
    // during the wait are waited for too.
    return std::all_of(w.running.begin(), w.running.end(), [self](const auto& s) { return s.get() == self; });
  });
  // The last workers may have queued calls after the wait's final pass; on a worker thread this
  // call does nothing.
  CheckSynchronize();
}

TThread::ExceptionHandler TThread::SetExceptionHandler(ExceptionHandler handler) {
  ThreadExceptionHandlerSlot& slot = threadExceptionHandler();
  std::lock_guard lock(slot.mutex);
  // Swapped under the lock, so the answer is exactly the handler replaced. An empty handler brings
  // back the default logging.
  std::swap(slot.handler, handler);
  return handler;
}

void TThread::Queue(std::function<void()> routine) {
  if (!QCoreApplication::instance()) {
    try {
      routine();
    } catch (...) {
      handOverException(nullptr, std::current_exception());
    }
    return;
  }
  auto call = std::make_shared<MainThreadCalls::Call>();
  call->routine = std::move(routine);
  enqueueMainThreadCall(call);
}
