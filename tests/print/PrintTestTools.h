#pragma once
// What the print tests share: poppler's tools on produced PDF files, and page
// pictures compared with the stored ones under tests/golden/print.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace fixture {

// Runs a tool and returns its standard output; a failure fails the test.
QString RunTool(const QString& program, const QStringList& args);

// pdfinfo's page count (-1 when unknown) and the first page's size in points.
int PdfPageCount(const QString& path);
QSizeF PdfPageSize(const QString& path);

// A picture of a page at 60 dpi, compared in grey levels with
// tests/golden/print/<name> (a small share of differing pixels allowed, for
// anti-aliasing). QV_UPDATE_GOLDEN=1 writes the stored picture anew. A
// picture of the differences goes to the artefact folder when they are too
// many.
void ExpectMatchesGoldenPicture(const QImage& page, const QString& name);

}  // namespace fixture
