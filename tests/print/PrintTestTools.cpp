#include "tests/print/PrintTestTools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include "support/test_support.h"

namespace fixture {

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPageCount(const QString& path) {
  for (const QString& line : RunTool("pdfinfo", {path}).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

QSizeF PdfPageSize(const QString& path) {
  static const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
  const auto m = size.match(RunTool("pdfinfo", {path}));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

void ExpectMatchesGoldenPicture(const QImage& picture, const QString& name) {
  const QString goldenDir = testsupport::SourceDir() + "/tests/golden/print";
  const QImage page = picture.convertToFormat(QImage::Format_Grayscale8);
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    QDir().mkpath(goldenDir);
    ASSERT_TRUE(page.save(goldenDir + "/" + name));
    return;
  }
  const QImage golden = QImage(goldenDir + "/" + name).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(golden.isNull()) << "missing " << name.toStdString() << " (run with QV_UPDATE_GOLDEN=1)";
  ASSERT_EQ(page.size(), golden.size()) << name.toStdString();
  long long off = 0, total = 0;
  QImage diff(page.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < page.height(); ++y) {
    const uchar* a = page.constScanLine(y);
    const uchar* b = golden.constScanLine(y);
    uchar* d = diff.scanLine(y);
    for (int x = 0; x < page.width(); ++x) {
      const int delta = std::abs(int(a[x]) - int(b[x]));
      d[x] = uchar(255 - delta);
      total += delta;
      if (delta > 64) ++off;
    }
  }
  const double pixels = double(page.width()) * page.height();
  if (off / pixels > 0.004 || total / pixels > 1.5) diff.save(testsupport::ArtifactDir() + "/diff_" + name);
  EXPECT_LE(off / pixels, 0.004) << name.toStdString();
  EXPECT_LE(total / pixels, 1.5) << name.toStdString();
}

}  // namespace fixture
