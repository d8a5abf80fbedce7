// Raw jobs through the private CUPS scheduler: bytes arrive unchanged, under
// their title, and a destination that cannot take them is named in the error.

#include <gtest/gtest.h>

#include "platform/print/RawPrintJob.h"
#include "support/CupsTestServer.h"

namespace {

TEST(RawPrintJob, EveryByteReachesTheQueueUnderTheJobsTitle) {
  CupsTestServer& cups = CupsTestServer::Shared();
  ASSERT_TRUE(cups.Running()) << cups.Failure().toStdString();
  ASSERT_TRUE(cups.AddQueue("ETIQUETAS")) << cups.Failure().toStdString();
  cups.ClearJobs("ETIQUETAS");

  // Every byte value, NUL and form feed included, over several write chunks.
  QByteArray bytes;
  for (int i = 0; i < 200000; ++i) bytes += char((i * 7 + i / 256) & 0xFF);
  const int first = SendRawPrintJob("ETIQUETAS", bytes, "Etiqueta 0001");
  const int second = SendRawPrintJob("ETIQUETAS", "^XA^FDcaixa^FS^XZ", "Etiqueta 0002");
  EXPECT_GT(first, 0);
  EXPECT_GT(second, first);
  const QList<QByteArray> jobs = cups.WaitForJobs("ETIQUETAS", 2);
  ASSERT_EQ(jobs.size(), 2);
  EXPECT_TRUE(jobs[0] == bytes) << "first job differs (" << jobs[0].size() << " bytes)";
  EXPECT_EQ(jobs[1], "^XA^FDcaixa^FS^XZ");
  EXPECT_EQ(cups.JobTitles("ETIQUETAS"), (QStringList{"Etiqueta 0001", "Etiqueta 0002"}));
}

}  // namespace
