// Worker threads: suspended and running creation, termination, freeing
// themselves, the exceptions that end them, and the main thread that keeps
// answering their synchronised calls while it waits for them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/rtl/Threads.h"
#include "platform/ui/Dialogs.h"
#include "support/JobThread.h"
#include "ui/UiTestSupport.h"

using testsupport::JobThread;

namespace {

// Records what the thread exception handler is given while it lives.
class CapturedThreadErrors {
 public:
  // One failure as the handler saw it. fromThread is false when the handler got a null thread,
  // which the queued call in the tests below relies on.
  struct Error {
    bool fromThread;
    QString message;
  };
  CapturedThreadErrors() {
    // Installing a handler returns the one it replaces, which the destructor puts back. The lambda
    // holds this, so threads that may fail must have ended before the object goes.
    previous_ = TThread::SetExceptionHandler([this](TThread* thread, const std::exception_ptr& error) {
      QString text;
      try {
        // An exception_ptr cannot be read directly; rethrowing it lets the catch clauses pick out
        // the message by type.
        std::rethrow_exception(error);
      } catch (const Exception& e) {
        text = e.Message();
      } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
      }
      // Failures can arrive from worker threads while the test thread reads the list.
      std::lock_guard lock(mutex_);
      errors_.push_back({thread != nullptr, text});
    });
  }
  ~CapturedThreadErrors() { TThread::SetExceptionHandler(previous_); }
  // Returns a copy made under the lock, so the caller can index it without holding the mutex.
  std::vector<Error> Errors() const {
    std::lock_guard lock(mutex_);
    return errors_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Error> errors_;
  TThread::ExceptionHandler previous_;
};

class CountingJob : public TThread {
 public:
  explicit CountingJob(bool suspended) : TThread(suspended) {}

 protected:
  void Execute() override { SetReturnValue(42); }
};

TEST(Threads, CreatedSuspendedWaitsForStartCreatedRunningStartsAtOnce) {
  auto* suspended = TThread::Create<CountingJob>(true);
  EXPECT_TRUE(suspended->Suspended());
  EXPECT_EQ(TThread::RunningCount(), 0) << "a suspended thread is not running";
  // Waiting here could never end, since only this thread would start the job; the wait must throw
  // instead of blocking.
  EXPECT_THROW(suspended->WaitFor(), Exception);
  suspended->Start();
  EXPECT_EQ(suspended->WaitFor(), 42);
  EXPECT_TRUE(suspended->Finished());
  EXPECT_THROW(suspended->Start(), Exception) << "a thread starts once";
  delete suspended;

  auto* running = TThread::Create<CountingJob>(false);
  // The job may already have run to its end by now, so Started has to stay true after it finishes.
  EXPECT_TRUE(running->Started());
  EXPECT_EQ(running->WaitFor(), 42);
  delete running;
  delete TThread::Create<CountingJob>(true);  // never started: simply freed
  EXPECT_EQ(TThread::RunningCount(), 0);
}

TEST(Threads, TerminateAllAsksEveryJobAndWaitForAllWaitsForThem) {
  constexpr int kJobs = 3;
  // Opens once all three jobs are inside their lambdas. None leaves its loop before TerminateAll,
  // so the running count below is exactly 3 and not a matter of timing.
  std::latch started(kJobs);
  std::atomic<int> stopped{0};
  for (int i = 0; i < kJobs; ++i) {
    auto* job = new JobThread(
        [&] {
          started.count_down();
          while (!TThread::CurrentThread()->Terminated()) std::this_thread::yield();
          ++stopped;
        },
        true);
    // Set before Start, because a running job could end before the flag took effect. After Start
    // the pointer must not be used again.
    job->SetFreeOnTerminate(true);
    job->Start();
  }
  started.wait();
  EXPECT_EQ(TThread::RunningCount(), kJobs);
  TThread::TerminateAll();
  // The jobs hold references to started and stopped, so they must be done before this function
  // returns.
  TThread::WaitForAll();
  EXPECT_EQ(stopped.load(), kJobs);
  EXPECT_EQ(TThread::RunningCount(), 0);
}

TEST(Threads, AThreadThatFreesItselfGoesOnItsOwnThread) {
  struct SelfFreeing : TThread {
    // The results live in the test's locals because the object no longer exists when they are
    // checked.
    std::atomic<bool>& freed;
    std::thread::id& freedOn;
    SelfFreeing(std::atomic<bool>& f, std::thread::id& on) : TThread(false), freed(f), freedOn(on) {
      SetFreeOnTerminate(true);
    }
    ~SelfFreeing() override {
      // The id is written before the atomic flag, and the test reads the flag first, so a true
      // flag means the id is complete.
      freedOn = std::this_thread::get_id();
      freed = true;
    }
    void Execute() override {}
  };
  std::atomic<bool> freed{false};
  std::thread::id freedOn;
  // Built with plain new, the job stays unstarted despite the false passed to TThread, until Start
  // is called. That keeps the pointer valid for the WaitFor check.
  auto* job = new SelfFreeing(freed, freedOn);
  EXPECT_THROW(job->WaitFor(), Exception) << "a thread that frees itself cannot be waited for";
  job->Start();
  TThread::WaitForAll();
  EXPECT_TRUE(freed.load());
  EXPECT_NE(freedOn, std::this_thread::get_id());
}

TEST(Threads, AnExceptionThatEndsAThreadGoesToTheHandler) {
  CapturedThreadErrors captured;
  struct Case {
    const char* what;
    std::function<void()> fail;
    QString message;
  };
  const std::vector<Case> cases = {
      {"runtime exception", [] { throw Exception(QStringLiteral("Layout principal não encontrado")); },
       QStringLiteral("Layout principal não encontrado")},
      {"C++ library exception", [] { throw std::runtime_error("bad_alloc-like"); }, QStringLiteral("bad_alloc-like")},
  };
  // Each case fails twice, once in a job the test deletes and once in one that frees itself, so
  // the errors arrive in pairs. WaitFor and WaitForAll finish each job before the next starts,
  // which fixes their order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* kept = TThread::Create<JobThread>(c.fail);
    kept->WaitFor();
    EXPECT_TRUE(kept->FatalException());
    delete kept;
    auto* freeing = new JobThread(c.fail, true);
    freeing->SetFreeOnTerminate(true);
    freeing->Start();
    TThread::WaitForAll();
  }
  // A queued call that fails has no thread to end; it is handed over too.
  TThread::Queue([] { throw Exception(QStringLiteral("fila")); });
  // Runs calls still queued for this thread, so the failure is recorded before the errors are
  // copied.
  CheckSynchronize();

  const auto errors = captured.Errors();
  // Two cases times two jobs plus the queued call make 5. An assert stops the test here, as the
  // indexing below needs all of them.
  ASSERT_EQ(errors.size(), 5u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(errors[size_t(i)].fromThread);
    // Indexes 0 and 1 map to case 0, and 2 and 3 to case 1.
    EXPECT_EQ(errors[size_t(i)].message, cases[size_t(i / 2)].message);
  }
  EXPECT_FALSE(errors[4].fromThread);
  EXPECT_EQ(errors[4].message, QStringLiteral("fila"));
}

// The main thread waits for jobs in a plain join (WaitFor) and in
// WaitForAll; their messages, queued calls and OnTerminate still run on it.
TEST(Threads, TheMainThreadWaitingForAJobRunsItsMessagesAndQueuedCalls) {
  ScriptedUi script;
  script.ExpectMessage(mrYes).Text(QStringLiteral("Imprimir etiqueta?"));
  script.ExpectMessage(mrOk).Text(QStringLiteral("Etiqueta impressa"));
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> answer{mrNone};
  std::atomic<bool> queuedOnMain{false}, terminatedOnMain{false};

  auto* job = TThread::Create<JobThread>(
      [&] {
        TThread::Queue([&] { queuedOnMain = std::this_thread::get_id() == main; });
        // The worker blocks here until the main thread, itself inside WaitFor, answers. A wait
        // that did not serve such calls would deadlock.
        answer = MessageDlg(QStringLiteral("Imprimir etiqueta?"), TMsgDlgType::mtConfirmation, mbYesNo);
      },
      true);
  // Assigned while the job is still suspended, so it cannot end before the callback is in place.
  job->OnTerminate = [&](TThread*) { terminatedOnMain = std::this_thread::get_id() == main; };
  job->Start();
  job->WaitFor();
  EXPECT_EQ(answer.load(), mrYes);
  EXPECT_TRUE(queuedOnMain.load()) << "queued before the message, so run before it";
  EXPECT_TRUE(terminatedOnMain.load());
  delete job;

  // A job that waits for another job that needs the main thread.
  auto* inner = TThread::Create<JobThread>(
      [] { MessageDlg(QStringLiteral("Etiqueta impressa"), TMsgDlgType::mtInformation, mbOK); }, true);
  auto* outer = new JobThread([inner] {
    inner->Start();
    inner->WaitFor();
  });
  outer->SetFreeOnTerminate(true);
  outer->Start();
  // Returns after outer has ended, and outer ends only after its wait for inner, so inner can then
  // be deleted.
  TThread::WaitForAll();
  delete inner;
  ASSERT_EQ(script.Shown(ui::ShownKind::Message).size(), 2);
  EXPECT_TRUE(script.Shown(ui::ShownKind::Message)[1].fromWorkerThread);
}

// The application is quitting (its event loop told to end) while the main
// thread waits for a job: the wait still holds until the job has ended, and
// the job's message is still answered.
TEST(Threads, AWaitHoldsWhileTheApplicationQuits) {
  ScriptedUi script;
  script.ExpectMessage(mrOk).Text(QStringLiteral("Etiqueta impressa"));
  std::atomic<bool> ended{false};
  bool finishedWhenWaitReturned = false;
  // The zero timer fires once exec is running, so the wait happens inside an event loop that has
  // already been told to end.
  QTimer::singleShot(0, [&] {
    QCoreApplication::exit(0);
    auto* job = TThread::Create<JobThread>([&] {
      MessageDlg(QStringLiteral("Etiqueta impressa"), TMsgDlgType::mtInformation, mbOK);
      // Keeps the job alive after its message is answered; a wait that returned early would find
      // ended still false.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ended = true;
    });
    job->WaitFor();
    finishedWhenWaitReturned = ended.load() && job->Finished();
    delete job;
  });
  QCoreApplication::exec();
  EXPECT_TRUE(finishedWhenWaitReturned);
  EXPECT_EQ(script.Shown(ui::ShownKind::Message).size(), 1);
}

}  // namespace
