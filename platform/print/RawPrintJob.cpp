#include "platform/print/RawPrintJob.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace {

QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }

QString queueLabel(const QString& queue) {
  return queue.isEmpty() ? QStringLiteral("impressora padrão") : QStringLiteral("impressora \"%1\"").arg(queue);
}

[[noreturn]] void failRawJob(const QString& what, const QString& destination) {
  const QString cups = lastCupsError();
  throw ERawPrintError(QStringLiteral("%1: %2").arg(what, cups), destination, cups);
}

}  // namespace

int SendRawPrintJob(const QString& destination, const QByteArray& bytes, const QString& title) {
  const QByteArray wanted = destination.toUtf8();
  cups_dest_t* found = cupsGetNamedDest(CUPS_HTTP_DEFAULT, wanted.isEmpty() ? nullptr : wanted.constData(), nullptr);
  if (!found) {
    failRawJob(destination.isEmpty() ? QStringLiteral("Nenhuma impressora padrão definida")
                               : QStringLiteral("Impressora \"%1\" não encontrada").arg(destination),
         destination);
  }
  const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(found, [](cups_dest_t* d) { cupsFreeDests(1, d); });
  const char* queue = dest->name;
  const QString label = queueLabel(QString::fromUtf8(queue));
  const QByteArray jobTitle = title.toUtf8();

  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, jobTitle.constData(), 0, nullptr);
  if (job <= 0) failRawJob(QStringLiteral("A %1 recusou o trabalho").arg(label), destination);

  // From here on a failure cancels the job, so no partial document prints.
  auto abandon = [&](const QString& what, bool documentStarted) {
    const QString cups = lastCupsError();
    if (documentStarted) cupsFinishDocument(CUPS_HTTP_DEFAULT, queue);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue, job, 0);
    throw ERawPrintError(QStringLiteral("%1: %2").arg(what, cups), destination, cups);
  };
  const QString sendFailed = QStringLiteral("Falha ao enviar o trabalho para a %1").arg(label);
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue, job, jobTitle.constData(), CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE)
    abandon(sendFailed, false);
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = size_t(std::min(kChunk, bytes.size() - at));
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData() + at, n) != HTTP_STATUS_CONTINUE)
      abandon(sendFailed, true);
  }
  if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue) != IPP_STATUS_OK)
    abandon(QStringLiteral("A %1 não aceitou o trabalho").arg(label), false);
  return job;
}
