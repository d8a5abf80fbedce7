#include "platform/print/RawPrintJob.h"

#include <cups/cups.h>

#include <algorithm>

struct TRawPrintJob::Dest {
  cups_dest_t* dest = nullptr;
  ~Dest() {
    if (dest) cupsFreeDests(1, dest);
  }
};

namespace {

// The queue's printer-state-message as the scheduler has it now ("" when it
// has none or cannot say).
QString stateMessage(cups_dest_t* dest) {
  const char* uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
  if (!uri) return {};
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state-message");
  ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees the request
  QString message;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
    message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
  ippDelete(response);
  return message;
}

}  // namespace

TRawPrintJob::TRawPrintJob() = default;

TRawPrintJob::~TRawPrintJob() {
  if (job_ <= 0 || scheduled_) return;
  const QByteArray queue = queue_.toUtf8();
  if (documentStarted_) cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
  cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job_, 0);
}

bool TRawPrintJob::fail() {
  lastError_ = int(cupsLastError());
  lastErrorText_ = QString::fromUtf8(cupsLastErrorString());
  // A queue that refuses jobs says why (the reason its administrator gave,
  // printer-state-message): that is what the person at the printer needs.
  if (dest_ && job_ <= 0) {
    const QString reason = stateMessage(dest_->dest);
    if (!reason.isEmpty() && !lastErrorText_.contains(reason)) lastErrorText_ += QStringLiteral(" (%1)").arg(reason);
  }
  return false;
}

bool TRawPrintJob::Open(const QString& destination) {
  const QByteArray wanted = destination.toUtf8();
  cups_dest_t* found = cupsGetNamedDest(CUPS_HTTP_DEFAULT, wanted.isEmpty() ? nullptr : wanted.constData(), nullptr);
  if (!found) return fail();
  dest_ = std::make_unique<Dest>();
  dest_->dest = found;
  queue_ = QString::fromUtf8(found->name);
  return true;
}

bool TRawPrintJob::Add(const QString& title) {
  if (!dest_) return false;
  title_ = title.toUtf8();
  job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, dest_->dest->name, title_.constData(), 0, nullptr);
  return job_ > 0 || fail();
}

bool TRawPrintJob::Write(const QByteArray& bytes) {
  if (job_ <= 0) return false;
  if (!documentStarted_) {
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest_->dest->name, job_, title_.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
      return fail();
    documentStarted_ = true;
  }
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = size_t(std::min(kChunk, bytes.size() - at));
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + at, n) != HTTP_STATUS_CONTINUE) return fail();
  }
  return true;
}

bool TRawPrintJob::Schedule() {
  if (job_ <= 0) return false;
  if (!documentStarted_ && !Write(QByteArray())) return false;
  documentStarted_ = false;  // finished, whatever the answer
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_->dest->name) != IPP_STATUS_OK) return fail();
  scheduled_ = true;
  return true;
}

int SendRawPrintJob(const QString& destination, const QByteArray& bytes, const QString& title) {
  TRawPrintJob job;
  auto raise = [&](const QString& what) {
    throw ERawPrintError(QStringLiteral("%1: %2").arg(what, job.LastErrorText()), destination, job.LastErrorText());
  };
  if (!job.Open(destination))
    raise(destination.isEmpty() ? QStringLiteral("Nenhuma impressora padrão definida")
                                : QStringLiteral("Impressora \"%1\" não encontrada").arg(destination));
  const QString label = QStringLiteral("impressora \"%1\"").arg(job.Queue());
  if (!job.Add(title)) raise(QStringLiteral("A %1 recusou o trabalho").arg(label));
  if (!job.Write(bytes)) raise(QStringLiteral("Falha ao enviar o trabalho para a %1").arg(label));
  if (!job.Schedule()) raise(QStringLiteral("A %1 não aceitou o trabalho").arg(label));
  return job.JobId();
}
