#pragma once
// A job thread that runs a given routine, as label jobs run theirs.
//
//   testsupport::RunJob([&] { TQuery q; ...; q.Open(); });  // waits, raises what ended it

#include <functional>

#include "platform/rtl/Threads.h"

namespace testsupport {

class JobThread : public TThread {
 public:
  explicit JobThread(std::function<void()> work, bool suspended = false)
      : TThread(suspended), work_(std::move(work)) {}

 protected:
  void Execute() override { work_(); }

 private:
  std::function<void()> work_;
};

// Runs `work` on a job thread of its own and waits for it (the main thread
// answering its synchronised calls meanwhile); an exception that ended the
// job is raised here.
inline void RunJob(std::function<void()> work) {
  auto* job = TThread::Create<JobThread>(std::move(work));
  job->WaitFor();
  const std::exception_ptr error = job->FatalException();
  delete job;
  if (error) std::rethrow_exception(error);
}

}  // namespace testsupport
