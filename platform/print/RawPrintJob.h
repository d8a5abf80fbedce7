#pragma once
// Raw print jobs through CUPS: bytes go to the printer exactly as given, with
// no filter or driver in between, as label and dot-matrix printers expect
// their own command languages. The destination is a CUPS queue by name, or ""
// for the default destination (as CUPS resolves it for this user: LPDEST,
// PRINTER, lpoptions, then the server's default).

#include <QByteArray>
#include <QString>
#include <memory>

#include "platform/rtl/Exceptions.h"

// A raw job that did not get through: the destination as asked ("" = the
// default) and CUPS's own message (cupsLastErrorString()).
class ERawPrintError : public Exception {
 public:
  ERawPrintError(const QString& message, QString destination, QString cupsMessage)
      : Exception(message), destination_(std::move(destination)), cupsMessage_(std::move(cupsMessage)) {}
  const QString& Destination() const { return destination_; }
  const QString& CupsMessage() const { return cupsMessage_; }
  const char* ClassName() const noexcept override { return "ERawPrintError"; }

 private:
  QString destination_, cupsMessage_;
};

// Sends the bytes as one raw job titled `title` and returns the CUPS job id
// once the whole document is queued. An unknown destination, no default
// destination, a queue that refuses jobs or a broken transfer raise
// ERawPrintError naming the queue; a job already created is cancelled then.
// Safe to call from any thread (each thread talks to CUPS on its own
// connection).
int SendRawPrintJob(const QString& destination, const QByteArray& bytes, const QString& title);

// The same job step by step, for callers that report each step on its own
// (the label spooler): Open finds the destination, Add creates the job, Write
// starts the raw document on its first call and sends the bytes, Schedule
// finishes the document so the job prints. Each step answers false on failure
// and keeps CUPS's status code (cupsLastError()) and message; a job created
// but never scheduled is cancelled when the object goes, so nothing half-sent
// prints.
class TRawPrintJob {
 public:
  TRawPrintJob();
  ~TRawPrintJob();
  TRawPrintJob(const TRawPrintJob&) = delete;
  TRawPrintJob& operator=(const TRawPrintJob&) = delete;

  bool Open(const QString& destination);  // "" = the default destination
  bool Add(const QString& title);
  bool Write(const QByteArray& bytes);
  bool Schedule();

  const QString& Queue() const { return queue_; }  // the destination found
  int JobId() const { return job_; }
  int LastError() const { return lastError_; }
  const QString& LastErrorText() const { return lastErrorText_; }

 private:
  bool fail();
  struct Dest;
  std::unique_ptr<Dest> dest_;
  QString queue_, lastErrorText_;
  QByteArray title_;
  int job_ = 0;
  int lastError_ = 0;
  bool documentStarted_ = false;
  bool scheduled_ = false;
};
