#pragma once
// The screen preview of produced pages: one page at a time, zoomed, with the
// navigation and scrolling keys of the preview window. TReportViewer is the
// viewer control; TReportPreviewDialog is a complete preview window around it
// (page buttons, page box, zoom list, print), which the application's preview
// form may replace (SetPreviewPresenter).

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <QStringList>
#include <memory>

#include "platform/print/ReportDocument.h"

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;

enum class TZoomMode { PageWidth, WholePage, Percent };

class TReportViewer : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TReportViewer(QWidget* parent = nullptr);
  ~TReportViewer() override;

  void SetDocument(std::shared_ptr<const TReportDocument> doc);
  std::shared_ptr<const TReportDocument> Document() const { return doc_; }

  // Pages are numbered from 1; 0 when there is no page.
  int PageCount() const;
  int CurrentPage() const { return page_; }
  void GotoPage(int page);  // clamped to the document's pages
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }

  void SetZoom(TZoomMode mode, int percent = 100);
  TZoomMode ZoomMode() const { return zoomMode_; }
  // The scale actually shown: 1.0 is the page at its real size.
  double Scale() const;

  // The preview keys. Page Down scrolls down by ten steps, and at the bottom
  // of a page shows the next page from its top; Page Up the reverse; Home/End
  // scroll to the top/bottom of the page, with Ctrl alone the first/last page;
  // the arrows scroll by one step. True when the key was one of these.
  bool HandleNavigationKey(int key, Qt::KeyboardModifiers modifiers);

  // "Página 2 de 5"
  QString StatusText() const;
  // The current page as painted at the current zoom.
  QImage PageImage();

 signals:
  void PageChanged(int page);
  void StatusChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSizeF pageSizePx(double scale) const;
  void updateScrollBars();
  void invalidate();

  std::shared_ptr<const TReportDocument> doc_;
  int page_ = 0;
  TZoomMode zoomMode_ = TZoomMode::PageWidth;
  int percent_ = 100;
  QImage cache_;
  int cachePage_ = 0;
  double cacheScale_ = 0;
};

// The zoom list of the preview window, in order: "Largura da Página",
// "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%", "100%", "150%".
const QStringList& PreviewZoomChoices();
// Applies the zoom list's entry at index to a viewer.
void ApplyZoomChoice(TReportViewer& viewer, int index);

class TReportPreviewDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TReportPreviewDialog(std::shared_ptr<const TReportDocument> doc, QWidget* parent = nullptr);

  TReportViewer* Viewer() const { return viewer_; }
  QSpinBox* PageBox() const { return pageBox_; }
  QComboBox* ZoomBox() const { return zoomBox_; }

  // "Imprime": the printer dialog, then the pages to the chosen printer.
  void PrintDocument();

 private:
  TReportViewer* viewer_;
  QSpinBox* pageBox_;
  QComboBox* zoomBox_;
  QLabel* status_;
};
