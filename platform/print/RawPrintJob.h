#pragma once
// Raw print jobs through CUPS: bytes go to the printer exactly as given, with
// no filter or driver in between, as label and dot-matrix printers expect
// their own command languages. The destination is a CUPS queue by name, or ""
// for the default destination (as CUPS resolves it for this user: LPDEST,
// PRINTER, lpoptions, then the server's default).

#include <QByteArray>
#include <QString>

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
