#pragma once
// What the benchmark programs share about their fixtures: a program's one
// copy of a costly fixture (a plant's copy, a form shown on it), made at its
// first use, and a failure in making it or in a benchmark's run reported
// through the library with its text, so that one benchmark's failure ends that
// benchmark and the program runs on to the next.
//
//   Plant* p = benchfixture::Shared<Plant>(state);   // nullptr: the benchmark has ended
//   if (!p) return;
//   benchfixture::Guarded(state, [&] { for (auto _ : state) ... });
//
//   main: ... benchmark::RunSpecifiedBenchmarks(); benchfixture::ReleaseAll(); ...

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace benchfixture {

inline std::vector<std::function<void()>>& Releases() {
  static std::vector<std::function<void()>> releases;
  return releases;
}

// Lets go of the shared fixtures, the last made first. main calls it before
// its QApplication goes: a fixture's widgets, timers and job threads need it
// to the end, and statics would outlive it.
inline void ReleaseAll() {
  std::vector<std::function<void()>>& releases = Releases();
  while (!releases.empty()) {
    const std::function<void()> release = std::move(releases.back());
    releases.pop_back();
    release();
  }
}

// The program's one T, made by its default constructor at the first call.
// When that throws, this call and every later one end the calling benchmark
// with the reason and answer nullptr.
template <class T>
T* Shared(benchmark::State& state) {
  static std::string failed;
  static std::unique_ptr<T> made = []() -> std::unique_ptr<T> {
    try {
      std::unique_ptr<T> fixture = std::make_unique<T>();
      Releases().push_back([] { made.reset(); });
      return fixture;
    } catch (const std::exception& e) {
      failed = e.what();
      return nullptr;
    }
  }();
  if (!made) state.SkipWithError(failed.empty() ? "the fixture was released" : failed.c_str());
  return made.get();
}

// Runs a benchmark's body; what it throws ends the benchmark with its text.
template <class Body>
void Guarded(benchmark::State& state, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());  // after an earlier one, the first text stays
  }
}

// A writable copy of a cached plant file (a benchmark that writes never
// touches the cache); a copy that cannot be made raises with both names.
inline void CopyPlant(const QString& from, const QString& to) {
  if (!QFile::copy(from, to)) throw Exception(QStringLiteral("the plant %1 cannot be copied to %2").arg(from, to));
}

}  // namespace benchfixture
