#pragma once
// Label printer ports: one label's bytes to the place a port name stands for.
//
// The name goes through MapPortName (so "LPT1", "COM3" and "PRN" reach what
// the station's settings put behind them) and the target is then:
//   - a file or device (a FIFO, a pseudo-terminal, /dev/usb/lpN): written
//     whole and closed; a port name that is itself a file name is created or
//     truncated (it holds the last label), while a device name (LPT1, COM1,
//     PRN) that the settings map to a file appends to it (created when
//     missing), so the file holds every label in order, as the printer would
//     have printed them; a FIFO without a reader is refused at once rather
//     than waited for;
//   - "socket://host:port": a raw TCP connection (network label printers
//     listen on port 9100), the bytes written and the connection closed;
//   - "cups:QUEUE" (or "cups:" for the default destination): one raw CUPS job.
// A path under /dev is a device: opened, never created, so a port name with
// no device behind it fails at Create; any other path is created or truncated.
// Writes have a deadline (setting "ports/write_timeout", milliseconds, default
// 10000): a printer that stops taking bytes, a reader that went away or a
// peer that closed is a failed Write, never a hang, and never a SIGPIPE for
// the process (sockets write with MSG_NOSIGNAL, anything else with SIGPIPE
// blocked on the writing thread for the write; no process-wide signal
// setting changes). Each of the four steps fails on its own
// (ELabelPortError::Step), so callers show the message of the step that
// failed. Safe from any thread.

#include <signal.h>

#include <QByteArray>
#include <QString>

#include "platform/rtl/Exceptions.h"

enum class TLabelPortStep {
  Map,     // the name stands for nothing here (empty, unknown form)
  Create,  // the file, device, connection or job could not be made
  Write,   // the bytes did not all get through
  Close,   // closing (or finishing the job) failed
};

class ELabelPortError : public Exception {
 public:
  ELabelPortError(TLabelPortStep step, QString port, QString target, const QString& detail)
      : Exception(detail), step_(step), port_(std::move(port)), target_(std::move(target)) {}
  TLabelPortStep Step() const { return step_; }
  const QString& Port() const { return port_; }      // the name as given
  const QString& Target() const { return target_; }  // what it mapped to
  const char* ClassName() const noexcept override { return "ELabelPortError"; }

 private:
  TLabelPortStep step_;
  QString port_, target_;
};

// Writes the bytes to the port; raises ELabelPortError naming the step.
void WriteLabelPort(const QString& port, const QByteArray& bytes, const QString& title = QStringLiteral("Etiqueta"));

// Test seam: the nth open from now on (1 = the next) fails as a create
// failure; 0 switches it off.
void FailLabelPortOpen(int nth);

// The deadline of one write to a device, from "ports/write_timeout".
constexpr int kDefaultPortWriteTimeoutMs = 10000;
int PortWriteTimeoutMs();

// Writes all of data to fd within timeoutMs: false with errno's code in
// error (ETIMEDOUT at the deadline, EPIPE for a reader or peer gone). The
// descriptor is left non-blocking. SIGPIPE never reaches the process.
bool WriteWithDeadline(int fd, const char* data, qsizetype size, int timeoutMs, int& error);

// SIGPIPE blocked on the calling thread while it lives; one raised meanwhile
// by this thread's writes is taken away before the mask is restored.
class TSigpipeBlocked {
 public:
  TSigpipeBlocked();
  ~TSigpipeBlocked();
  TSigpipeBlocked(const TSigpipeBlocked&) = delete;
  TSigpipeBlocked& operator=(const TSigpipeBlocked&) = delete;

 private:
  sigset_t previous_;
  bool wasPending_ = false;
};
