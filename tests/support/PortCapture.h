#pragma once
// A label printer port for tests: a FIFO in a private folder, read by a
// thread of its own, standing behind a port name ("ports/LPT1"). Each time a
// writer opens, writes and closes the FIFO, what it wrote is one label.
// (A regular file behind a port name gathers the labels too, but cannot tell
// where one writer ended and the next began.)
//
//   testsupport::PortCapture lpt("LPT1");
//   ... print ...
//   lpt.WaitForLabels(2);  lpt.Labels()  // in the order they arrived

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace testsupport {

class PortCapture {
 public:
  // Sets "ports/<portName>" to the FIFO; an empty name sets nothing (use Path()).
  explicit PortCapture(const QString& portName = QString());
  ~PortCapture();
  PortCapture(const PortCapture&) = delete;
  PortCapture& operator=(const PortCapture&) = delete;

  QString Path() const;
  // The labels received so far (a writer's open to close; writers that follow
  // each other within a moment may come as one), and everything in one piece.
  QList<QByteArray> Labels() const;
  QByteArray All() const;
  // What came, cut after each CR LF (each with it): one entry per label for
  // labels that end with their only CR LF, as the library sends them,
  // however close together they came.
  QList<QByteArray> Lines() const;
  // Wait (Qt events and the main thread's synchronised calls running) for at
  // least `count` labels, or whole lines (ended by CR LF, or by their
  // writer's close; a label still arriving is not a line yet).
  bool WaitForLabels(int count, int timeoutMs = 10000) const;
  bool WaitForLines(int count, int timeoutMs = 10000) const;
  // Wait for at least `size` bytes in all (for writers that may come as one).
  bool WaitForBytes(qsizetype size, int timeoutMs = 10000) const;
  // Wait until what its writers have written so far has been read (for a
  // caller who knows its writers are done but not how much they wrote).
  bool WaitUntilRead(int timeoutMs = 10000) const;
  void Clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testsupport
