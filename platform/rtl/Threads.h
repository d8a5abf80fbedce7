#pragma once
// Worker threads and what they ask of the main thread.
//
// The main thread is the Qt application's (without an application every thread
// counts as main, and calls meant for it run where they are made). A worker
// never touches a form: it hands the main thread a routine with Synchronize
// (and waits for it) or TThread::Queue (and goes on).
//
// No wait of the main thread for a worker can deadlock with that worker's
// Synchronize: every such wait (TThread::WaitFor, TThread::WaitForAll, a
// database that is freed while another thread still uses it, the
// application's WaitProcessing) goes through WaitWhileProcessing, which keeps
// running the synchronised calls and the application's events while it waits.
// So a job's message box can still be shown and answered while the main
// thread waits for the job to end.

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

// Whether the calling thread is the main thread.
bool IsMainThread();

// Runs `routine` on the main thread and waits until it has run; on the main
// thread it runs at once. An exception of the routine is raised again here.
void Synchronize(const std::function<void()>& routine);

// Runs the calls that wait for the main thread (synchronised and queued ones).
// Only the main thread runs them; elsewhere it does nothing. True when any ran.
bool CheckSynchronize();

// Waits until done() holds or timeoutMs passes (-1: no limit) and answers
// done(). On the main thread it keeps the synchronised calls and the
// application's events running meanwhile; on any other thread it sleeps until
// woken by WakeWaitingThreads (and looks at done() every few milliseconds).
bool WaitWhileProcessing(const std::function<bool()>& done, int timeoutMs = -1);
// Tells the threads in WaitWhileProcessing that what they wait for may have
// changed.
void WakeWaitingThreads();

// A worker thread with the runtime's documented behaviour. A descendant
// overrides Execute; Execute reads Terminated() where it can stop early.
//
//   class TJob : public TThread {
//    public:
//     TJob() : TThread(false) { SetFreeOnTerminate(true); }
//    protected:
//     void Execute() override { while (!Terminated()) { ...; Synchronize([&] { ... }); } }
//   };
//   TThread::Create<TJob>();  // created running: Execute starts once it is built
//
// Each started thread is in the registry of running workers from Start until
// it has ended (Execute, OnTerminate, the exception handler, freeing itself
// and the work of AtEnd are all behind it). TerminateAll and WaitForAll let
// the library's release ask every job to stop and wait for it before the data
// module goes.
//
// An exception that ends Execute is kept in FatalException and handed to the
// process's thread exception handler on the ending thread; it is never lost.
class TThread {
 public:
  // Created suspended, the thread waits for Start; created running, it starts
  // when construction is complete, which in C++ needs the factory below.
  explicit TThread(bool CreateSuspended);
  // A thread that is still running is asked to terminate and waited for;
  // one that never started is simply freed.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Builds a T (whose constructor says whether it is created suspended) and,
  // unless it was, starts it. With FreeOnTerminate the pointer must not be
  // used once the thread may have ended.
  template <class T, class... A>
  static T* Create(A&&... args) {
    T* thread = new T(std::forward<A>(args)...);
    if (!thread->createSuspended_) thread->Start();
    return thread;
  }

  // Starts a thread created suspended; a thread starts once
  // ("Thread already started").
  void Start();
  bool Started() const;
  bool Suspended() const { return !Started(); }
  bool Finished() const;

  // Asks the thread to stop; Execute sees Terminated() become true.
  void Terminate();
  bool Terminated() const;

  // Frees the object on its own thread once it has ended. Such a thread
  // cannot be waited for by WaitFor (WaitForAll covers it).
  bool FreeOnTerminate() const { return freeOnTerminate_.load(); }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_.store(value); }

  // Waits until the thread has ended and answers its ReturnValue. On the main
  // thread the wait runs the synchronised calls and events (see above).
  // Refused for a FreeOnTerminate thread and on the thread itself.
  int WaitFor();

  // The exception that ended Execute; null when it returned.
  std::exception_ptr FatalException() const;
  int ReturnValue() const { return returnValue_.load(); }

  // Runs on the main thread after Execute has returned or failed; set it
  // before the thread starts.
  std::function<void(TThread* Sender)> OnTerminate;

  // The TThread running the calling thread; nullptr on any other thread.
  static TThread* CurrentThread();
  // Runs `routine` on the calling worker thread when it ends: after Execute,
  // OnTerminate and the exception handler (and after it freed itself), before
  // it counts as finished. False, and nothing registered, on a thread that is
  // no TThread. Layers above use it to give back what the thread took (the
  // data layer's worker connections).
  static bool AtEnd(std::function<void()> routine);

  // The registry of running workers.
  static int RunningCount();
  static void TerminateAll();
  // Waits until no worker runs any more, then runs the calls they queued.
  static void WaitForAll();

  // The handler of exceptions no caller can take: one that ended a thread's
  // Execute (thread set; called on that thread) and one of a queued call
  // (thread null; called on the main thread). It must be safe from any
  // thread. The default writes the message to the process's warning log
  // (the silent abort is left out). Answers the previous handler.
  using ExceptionHandler = std::function<void(TThread* thread, const std::exception_ptr& error)>;
  static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

  // Runs `routine` on the main thread later, without waiting (at once when
  // there is no application); its exception goes to the exception handler.
  static void Queue(std::function<void()> routine);

 protected:
  virtual void Execute() = 0;
  // The runtime's Synchronize as descendants call it (Queue is the static one).
  void Synchronize(const std::function<void()>& method) { ::Synchronize(method); }
  void SetReturnValue(int value) { returnValue_.store(value); }

 private:
  struct State;
  struct Workers;  // the registry of running workers
  static Workers& workers();
  void Run();

  bool createSuspended_;
  std::shared_ptr<State> state_;
  std::atomic<bool> freeOnTerminate_{false};
  std::atomic<int> returnValue_{0};
};
