#pragma once
// TFixCriticalSection: a process-wide lock whose object fills a cache line
// pair of its own (128 bytes), so that a lock taken by one job never shares a
// line with data another thread writes. Enter/Leave are the runtime's names;
// Lock guards a scope.

#include <mutex>

class alignas(128) TFixCriticalSection {
 public:
  TFixCriticalSection() = default;
  TFixCriticalSection(const TFixCriticalSection&) = delete;
  TFixCriticalSection& operator=(const TFixCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

  // std::lock_guard / std::unique_lock compatible.
  void lock() { Enter(); }
  void unlock() { Leave(); }
  bool try_lock() { return TryEnter(); }

 private:
  std::mutex mutex_;
  // Only fills the lock to its size; never read.
  [[maybe_unused]] char padding_[128 - sizeof(std::mutex)]{};
};
static_assert(sizeof(TFixCriticalSection) == 128, "the lock fills 128 bytes");
