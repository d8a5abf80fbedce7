#pragma once
// A private CUPS scheduler for one test program: cupsd on a unix socket in a
// private folder (mode 0700), with its own configuration, spool and logs, so
// that tests print to real queues without touching the machine's printers.
// Starting it points this process at it (CUPS_SERVER, CUPS_SERVERROOT; LPDEST
// and PRINTER cleared), so libcups and Qt's print support talk only to it.
//
// Queues are raw (no driver, no filter) and their device is a capture backend
// that copies every job, byte for byte, into a file per job: a "file:" device
// would write nothing without filters. The backend lives in the private
// folder with mode 0700, which makes a scheduler running as root run it as
// root (it can write into the folder); under a normal user everything runs as
// that user.
//
//   CupsTestServer& cups = CupsTestServer::Shared();
//   ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
//   cups.AddQueue("MATRICIAL");
//   cups.SetDefault("MATRICIAL");
//   ... print ...
//   const QList<QByteArray> jobs = cups.WaitForJobs("MATRICIAL", 1);

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <sys/types.h>

class CupsTestServer {
 public:
  // The test program's server, started on first use and stopped when the
  // program ends (also should the program die: the scheduler goes with it).
  static CupsTestServer& Shared();

  CupsTestServer();
  ~CupsTestServer();
  CupsTestServer(const CupsTestServer&) = delete;
  CupsTestServer& operator=(const CupsTestServer&) = delete;

  bool Running() const { return pid_ > 0 && startFailure_.isEmpty(); }
  // Why the server did not start, or why its last command failed (with the
  // command's output and the scheduler's error log).
  const QString& Failure() const { return startFailure_.isEmpty() ? lastError_ : startFailure_; }
  const QString& SocketPath() const { return socket_; }

  // A raw queue accepting jobs, whose jobs are captured. False on failure
  // (see Failure()).
  bool AddQueue(const QString& name);
  bool RemoveQueue(const QString& name);
  // Makes the queue the server's default destination; "" leaves the server
  // without one.
  bool SetDefault(const QString& name);
  QString DefaultDestination();  // "" when there is none
  // Makes the queue refuse new jobs with the reason, or accept them again.
  bool RejectJobs(const QString& name, const QString& reason = QStringLiteral("fila bloqueada para teste"));
  bool AcceptJobs(const QString& name);

  // The jobs the queue's printer received so far, oldest first, and their
  // titles.
  QList<QByteArray> Jobs(const QString& queue) const;
  QStringList JobTitles(const QString& queue) const;
  // Waits until the queue holds at least `count` jobs or the time is up, and
  // returns what it holds.
  QList<QByteArray> WaitForJobs(const QString& queue, int count, int timeoutMs = 20000) const;
  void ClearJobs(const QString& queue);

 private:
  bool Start();
  void Stop();
  bool Run(const QString& program, const QStringList& args);
  QString CaptureDir(const QString& queue) const;
  std::map<int, QString> JobFiles(const QString& queue) const;
  QString ErrorLogTail() const;

  QString root_, socket_, startFailure_, lastError_;
  pid_t pid_ = -1;
};
