/*
 * Plays the far end of a serial port by opening a pseudo-terminal pair, pointing a "ports/COMn"
 * setting at the slave side and driving the master side from one worker thread per device. Callers
 * only queue timed pieces or wait. The worker moves due pieces into an outgoing buffer, writes
 * that to the master, and records what comes back, adding prepared answers. One mutex per device
 * guards its queues, and a separate one guards the port names shared by the process's devices.
 */
#include "support/PtyDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "platform/rtl/Paths.h"

namespace testsupport {

namespace {

using PtyClock = std::chrono::steady_clock;

// COM1..COM20 are mapped away while any device lives.
std::mutex portMapMutex;
// Guarded by portMapMutex, as is claimedPorts; the device that brings it back to zero removes the
// mappings.
int liveDevices = 0;
QStringList claimedPorts;

QString AbsentPortPath(const QString& com) {
  return QDir::tempPath() + QStringLiteral("/quorvane-no-such-port/") + com;
}

void MapPortsAway() {
  for (int i = 1; i <= 20; ++i) {
    const QString com = QStringLiteral("COM%1").arg(i);
    if (!claimedPorts.contains(com)) LibrarySettings::Set(QStringLiteral("ports/") + com, AbsentPortPath(com));
  }
}

}  // namespace

struct PtyDevice::State {
  QString com;
  QString slavePath;
  int master = -1;
  // Kept open for the device's whole life, so the master sees no hang-up when the port under test
  // closes.
  int slave = -1;
  // A pipe that ends the worker's poll early: [0] is polled, [1] is written by Wake.
  int wake[2] = {-1, -1};

  struct Pending {
    QByteArray bytes;
    PtyClock::time_point due;
  };
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  std::deque<Pending> writes;  // in order, each due at its time
  QByteArray outgoing;         // being written now
  QByteArray received;
  std::map<char, QByteArray> answers;
  bool stop = false;
  std::thread worker;

  // The result may be ignored: a write fails on a full pipe, and a full pipe already wakes the
  // poll.
  void Wake() const {
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(wake[1], &c, 1);
  }

  // After a piece delayed by 100 ms, one queued for now also waits those 100 ms, which keeps the
  // bytes in call order.
  void Queue(const QByteArray& bytes, PtyClock::time_point due) {
    {
      std::lock_guard lock(mu);
      // A piece is never due before the one queued ahead of it.
      if (!writes.empty() && writes.back().due > due) due = writes.back().due;
      writes.push_back({bytes, due});
    }
    Wake();
  }

  void Run() {
    char buf[4096];
    for (;;) {
      int timeout = 50;
      {
        std::unique_lock lock(mu);
        if (stop) return;
        const auto now = PtyClock::now();
        // Pieces already due are joined, so a gap between them is lost if the worker runs late.
        while (!writes.empty() && writes.front().due <= now) {
          outgoing += writes.front().bytes;
          writes.pop_front();
        }
        // The cast rounds down, so 1 ms is added: a piece due in 3.4 ms gives 4. Without it, 0.4
        // ms would give 0 and the loop would spin.
        if (!writes.empty())
          timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(writes.front().due - now).count()) + 1;
        if (outgoing.isEmpty() && writes.empty()) cv.notify_all();
      }
      // Reading outgoing without the lock is sound here because only this thread changes it.
      pollfd fds[2] = {{master, short(POLLIN | (outgoing.isEmpty() ? 0 : POLLOUT)), 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 2, timeout) < 0) continue;
      if (fds[1].revents & POLLIN) {
        while (::read(wake[0], buf, sizeof buf) > 0) {
        }
      }
      if (fds[0].revents & POLLOUT) {
        std::lock_guard lock(mu);
        // The master is non-blocking and may take only part; the rest stays in outgoing for the
        // next pass.
        const ssize_t n = ::write(master, outgoing.constData(), size_t(outgoing.size()));
        if (n > 0) outgoing.remove(0, n);
      }
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
          std::lock_guard lock(mu);
          received.append(buf, n);
          // Each matching byte adds its answer, so "PP" is answered twice, ahead of pieces still
          // waiting in writes.
          for (ssize_t i = 0; i < n; ++i) {
            auto it = answers.find(buf[i]);
            if (it != answers.end()) outgoing += it->second;
          }
          cv.notify_all();
        }
      }
    }
  }
};

PtyDevice::PtyDevice(const QString& comName) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.com = comName.toUpper();
  char name[256] = {};
  if (::openpty(&s.master, &s.slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  s.slavePath = QString::fromLocal8Bit(name);
  // Raw on the slave side: no echo and no line editing before the port opens.
  termios tio{};
  ::tcgetattr(s.slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(s.slave, TCSANOW, &tio);
  ::fcntl(s.master, F_SETFL, ::fcntl(s.master, F_GETFL) | O_NONBLOCK);
  if (::pipe2(s.wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  {
    std::lock_guard lock(portMapMutex);
    ++liveDevices;
    // Claimed before MapPortsAway, which skips claimed names and so leaves other live devices'
    // mappings alone.
    claimedPorts << s.com;
    MapPortsAway();
    LibrarySettings::Set(QStringLiteral("ports/") + s.com, s.slavePath);
  }
  s.worker = std::thread([&s] { s.Run(); });
}

PtyDevice::~PtyDevice() {
  State& s = *state_;
  {
    std::lock_guard lock(s.mu);
    s.stop = true;
  }
  // Cuts the poll short so join returns promptly; pieces not yet sent are dropped.
  s.Wake();
  s.worker.join();
  {
    std::lock_guard lock(portMapMutex);
    claimedPorts.removeOne(s.com);
    if (--liveDevices == 0) {
      for (int i = 1; i <= 20; ++i) LibrarySettings::Unset(QStringLiteral("ports/COM%1").arg(i));
      LibrarySettings::Unset(QStringLiteral("ports/") + s.com);
    } else {
      // Other devices still live, so the name goes back to the absent path instead of being unset.
      LibrarySettings::Set(QStringLiteral("ports/") + s.com, AbsentPortPath(s.com));
    }
  }
  // Closed only after the join, since the worker polls these descriptors.
  for (int fd : {s.master, s.slave, s.wake[0], s.wake[1]}) ::close(fd);
}

QString PtyDevice::PortName() const { return state_->com; }
QString PtyDevice::SlavePath() const { return state_->slavePath; }

void PtyDevice::Write(const QByteArray& bytes) { state_->Queue(bytes, PtyClock::now()); }

// Cuts are rising offsets from the start: 10 bytes with {3, 7} give pieces of 3, 4 and 3 bytes,
// due at 0, one and two gaps.
void PtyDevice::WriteSplit(const QByteArray& bytes, const std::vector<int>& cuts, std::chrono::milliseconds gap) {
  auto due = PtyClock::now();
  int from = 0;
  for (int cut : cuts) {
    state_->Queue(bytes.mid(from, cut - from), due);
    from = cut;
    due += gap;
  }
  state_->Queue(bytes.mid(from), due);
}

void PtyDevice::WriteDelayed(const QByteArray& bytes, std::chrono::milliseconds delay) {
  state_->Queue(bytes, PtyClock::now() + delay);
}

void PtyDevice::WriteRepeated(const QByteArray& bytes, int times, std::chrono::milliseconds interval) {
  auto due = PtyClock::now();
  for (int i = 0; i < times; ++i, due += interval) state_->Queue(bytes, due);
}

// True means the master took the bytes, not that the port has read them. Qt events do not run
// meanwhile.
bool PtyDevice::WaitWritten(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(state_->mu);
  return state_->cv.wait_for(lock, timeout, [this] { return state_->writes.empty() && state_->outgoing.isEmpty(); });
}

QByteArray PtyDevice::Received() const {
  std::lock_guard lock(state_->mu);
  return state_->received;
}

// Waits in 5 ms slices and runs Qt events between them with the mutex released, so a handler may
// call this device.
bool PtyDevice::WaitForReceived(int count, std::chrono::milliseconds timeout) const {
  const auto end = PtyClock::now() + timeout;
  for (;;) {
    {
      std::unique_lock lock(state_->mu);
      if (state_->cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return state_->received.size() >= count; }))
        return true;
    }
    if (PtyClock::now() >= end) return false;
    QCoreApplication::processEvents();
  }
}

void PtyDevice::ClearReceived() {
  std::lock_guard lock(state_->mu);
  state_->received.clear();
}

// A second call for the same request byte replaces its frame.
void PtyDevice::AnswerRequest(char request, const QByteArray& frame) {
  std::lock_guard lock(state_->mu);
  state_->answers[request] = frame;
}

}  // namespace testsupport
