/*
 * Shows produced pages one at a time, scaled to the window or to a percentage, inside a preview
 * window with paging, zoom and printing. The buttons, the page box and the paging keys all end in
 * GotoPage, which refits the scroll bars, asks for a repaint and signals the new page back to the
 * box and the status label. Painting draws a cached image that is rendered again when the page or
 * the scale differs. Page 0 means there is no page, and it is tested before the document's pages
 * are indexed.
 */
#include "platform/print/ReportViewer.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/print/ReportOutput.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Scale subtracts this margin on both sides and updateScrollBars adds it back, so both must use
// the same value.
constexpr int kGap = 12;  // px around the page
constexpr int kStep = 20;  // px, one scroll step
// Page Up and Page Down move 10 x 20 = 200 px, unlike a click in the scroll bar's trough, which
// moves by a viewport.
constexpr int kPageStepCount = 10;

}  // namespace

TReportViewer::TReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
  // Lets the viewer take the focus by click or Tab, which it needs to receive the navigation keys.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(kStep);
  horizontalScrollBar()->setSingleStep(kStep);
}

TReportViewer::~TReportViewer() = default;

void TReportViewer::SetDocument(std::shared_ptr<const TReportDocument> doc) {
  doc_ = std::move(doc);
  // Going back to 0 makes GotoPage(1) see a change even if page 1 was showing, so a new document
  // with pages gets its repaint and signals. The cache must go too: it is keyed by page number and
  // scale, not by document.
  page_ = 0;
  invalidate();
  GotoPage(1);
}

int TReportViewer::PageCount() const { return doc_ ? doc_->PageCount() : 0; }

void TReportViewer::GotoPage(int page) {
  const int count = PageCount();
  const int target = count == 0 ? 0 : std::clamp(page, 1, count);
  // Stops the echo when the page box and the viewer report the same page to each other.
  if (target == page_) return;
  page_ = target;
  // Runs before the signals, so listeners and callers already find the new page's scroll range.
  updateScrollBars();
  viewport()->update();
  emit PageChanged(page_);
  emit StatusChanged(StatusText());
}

// The cached image needs no reset here, since PageImage compares the scale itself. The percentage
// is kept but has no effect while a page is fitted to the window.
void TReportViewer::SetZoom(TZoomMode mode, int percent) {
  zoomMode_ = mode;
  percent_ = std::clamp(percent, 5, 800);
  updateScrollBars();
  viewport()->update();
}

// Converts millimetres to logical pixels: a page 210 mm wide at 96 dpi and scale 1.0 gives 210 *
// 96 / 25.4, about 794 px.
QSizeF TReportViewer::pageSizePx(double scale) const {
  if (page_ == 0) return {};
  const QSizeF mm = doc_->Pages[size_t(page_ - 1)].size;
  const double dpmm = logicalDpiX() / kMmPerInch * scale;
  return QSizeF(mm.width() * dpmm, mm.height() * dpmm);
}

// Fits against the page's size at scale 1.0: a viewport 1024 px wide leaves 1000 px, so a 794 px
// page is shown at about 1.26. The lower bound of 1 px keeps the scale positive in a tiny window.
// Whole page takes the smaller of the two ratios so that neither side overflows.
double TReportViewer::Scale() const {
  if (zoomMode_ == TZoomMode::Percent || page_ == 0) return percent_ / 100.0;
  const QSizeF real = pageSizePx(1.0);
  const double w = std::max(1, viewport()->width() - 2 * kGap) / real.width();
  if (zoomMode_ == TZoomMode::PageWidth) return w;
  const double h = std::max(1, viewport()->height() - 2 * kGap) / real.height();
  return std::min(w, h);
}

QString TReportViewer::StatusText() const {
  if (page_ == 0) return QStringLiteral("Nenhuma página");
  return QStringLiteral("Página %1 de %2").arg(page_).arg(PageCount());
}

QImage TReportViewer::PageImage() {
  if (page_ == 0) return {};
  const double scale = Scale();
  if (cachePage_ != page_ || std::abs(cacheScale_ - scale) > 1e-9) {
    const qreal dpr = devicePixelRatioF();
    // Rendered in device pixels, then tagged with the ratio so it draws at its logical size: 96
    // dpi at scale 1.5 on a ratio 2 screen renders at 288 dpi.
    QImage image = RenderReportPage(doc_->Pages[size_t(page_ - 1)], logicalDpiX() * scale * dpr);
    image.setDevicePixelRatio(dpr);
    cache_ = image;
    cachePage_ = page_;
    cacheScale_ = scale;
  }
  return cache_;
}

void TReportViewer::invalidate() {
  cache_ = QImage();
  cachePage_ = 0;
  cacheScale_ = 0;
}

// The range is what does not fit: a page 1123 px high plus 24 px of margins in an 800 px viewport
// scrolls from 0 to 347. Rounding up keeps the last partial pixel reachable.
void TReportViewer::updateScrollBars() {
  const QSizeF size = pageSizePx(Scale());
  const int w = int(std::ceil(size.width())) + 2 * kGap;
  const int h = int(std::ceil(size.height())) + 2 * kGap;
  horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
}

void TReportViewer::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // In the fitted modes the scale follows the viewport, so a resize changes the page size as well
  // as the visible part.
  updateScrollBars();
}

void TReportViewer::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  if (page_ == 0) return;
  const QImage image = PageImage();
  const QSizeF size = image.deviceIndependentSize();
  double x = kGap - horizontalScrollBar()->value();
  // A page narrower than the viewport is centred: 794 px in 1000 px starts at 103. Vertically it
  // stays at the top margin.
  if (size.width() + 2 * kGap < viewport()->width()) x = (viewport()->width() - size.width()) / 2;
  const double y = kGap - verticalScrollBar()->value();
  p.fillRect(QRectF(x + 3, y + 3, size.width(), size.height()), QColor(0, 0, 0, 90));
  p.drawImage(QPointF(x, y), image);
}

// The listed keys return true even when nothing can move, such as Page Down at the end of the last
// page, so they are not passed on.
bool TReportViewer::HandleNavigationKey(int key, Qt::KeyboardModifiers modifiers) {
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  // The keypad flag is masked out so that Ctrl with the keypad's Home or End also counts as Ctrl
  // alone.
  const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
  switch (key) {
    case Qt::Key_PageDown:
      if (v->value() < v->maximum()) {
        v->setValue(v->value() + kPageStepCount * v->singleStep());
      } else if (page_ < PageCount()) {
        NextPage();
        v->setValue(0);
      }
      return true;
    case Qt::Key_PageUp:
      if (v->value() > 0) {
        v->setValue(v->value() - kPageStepCount * v->singleStep());
      } else if (page_ > 1) {
        PriorPage();
        // PriorPage has already refitted the bars, so this maximum is the bottom of the page just
        // shown.
        v->setValue(v->maximum());
      }
      return true;
    case Qt::Key_End:
      if (ctrlOnly) LastPage();
      else v->setValue(v->maximum());
      return true;
    case Qt::Key_Home:
      if (ctrlOnly) FirstPage();
      else v->setValue(0);
      return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    default: return false;
  }
}

void TReportViewer::keyPressEvent(QKeyEvent* event) {
  // Other keys go to the base class, which lets Escape, for one, reach the dialog.
  if (!HandleNavigationKey(event->key(), event->modifiers())) QAbstractScrollArea::keyPressEvent(event);
}

// ApplyZoomChoice relies on this order: the first three entries are fixed cases, and the later
// ones must be a whole number followed by one percent sign.
const QStringList& PreviewZoomChoices() {
  static const QStringList choices = {QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                                      QStringLiteral("Tamanho Normal"),    QStringLiteral("10%"),
                                      QStringLiteral("25%"),               QStringLiteral("50%"),
                                      QStringLiteral("75%"),               QStringLiteral("100%"),
                                      QStringLiteral("150%")};
  return choices;
}

void ApplyZoomChoice(TReportViewer& viewer, int index) {
  switch (index) {
    case 0: viewer.SetZoom(TZoomMode::PageWidth); break;
    case 1: viewer.SetZoom(TZoomMode::WholePage); break;
    case 2: viewer.SetZoom(TZoomMode::Percent, 100); break;
    default:
      // Entry 4, "25%", loses its last character and becomes 25. An index outside the list, such
      // as the combo box's -1 for no selection, leaves the zoom alone.
      if (index > 2 && index < PreviewZoomChoices().size()) {
        QString t = PreviewZoomChoices()[index];
        t.chop(1);
        viewer.SetZoom(TZoomMode::Percent, t.toInt());
      }
  }
}

// ---------------------------------------------------------------- preview window

namespace {

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

}  // namespace

TReportPreviewDialog::TReportPreviewDialog(std::shared_ptr<const TReportDocument> doc, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Visualização"));
  setWindowState(Qt::WindowMaximized);
  auto* top = new QHBoxLayout;
  auto* bSair = toolButton(this, QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
  auto* bImprime = toolButton(this, QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
  auto* bFirst = toolButton(this, QStringLiteral("|<"), QStringLiteral("Primeira página"));
  auto* bPrior = toolButton(this, QStringLiteral("<"), QStringLiteral("Página anterior"));
  auto* bNext = toolButton(this, QStringLiteral(">"), QStringLiteral("Próxima página"));
  auto* bLast = toolButton(this, QStringLiteral(">|"), QStringLiteral("Última página"));
  pageBox_ = new QSpinBox(this);
  pageBox_->setToolTip(QStringLiteral("Ir para a página ..."));
  pageBox_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  // The value is reported once typing is finished, so entering 12 does not jump to page 1 on the
  // way.
  pageBox_->setKeyboardTracking(false);
  zoomBox_ = new QComboBox(this);
  zoomBox_->addItems(PreviewZoomChoices());
  status_ = new QLabel(this);
  top->addWidget(bSair);
  top->addWidget(bImprime);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("Paginação"), this));
  for (auto* w : {bFirst, bPrior}) top->addWidget(w);
  top->addWidget(pageBox_);
  for (auto* w : {bNext, bLast}) top->addWidget(w);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("Zoom"), this));
  top->addWidget(zoomBox_);
  top->addStretch(1);
  top->addWidget(status_);

  viewer_ = new TReportViewer(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(viewer_, 1);

  connect(bSair, &QToolButton::clicked, this, &QDialog::accept);
  connect(bImprime, &QToolButton::clicked, this, &TReportPreviewDialog::PrintDocument);
  connect(bFirst, &QToolButton::clicked, viewer_, &TReportViewer::FirstPage);
  connect(bPrior, &QToolButton::clicked, viewer_, &TReportViewer::PriorPage);
  connect(bNext, &QToolButton::clicked, viewer_, &TReportViewer::NextPage);
  connect(bLast, &QToolButton::clicked, viewer_, &TReportViewer::LastPage);
  connect(pageBox_, &QSpinBox::valueChanged, viewer_, &TReportViewer::GotoPage);
  connect(viewer_, &TReportViewer::PageChanged, pageBox_, [this](int page) {
    // Without the block, showing the viewer's page in the box would send it back to GotoPage.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page);
  });
  connect(viewer_, &TReportViewer::StatusChanged, status_, &QLabel::setText);
  connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
    ApplyZoomChoice(*viewer_, index);
    // Moves the focus off the list, so the next arrow key does not pick another zoom.
    pageBox_->setFocus();
  });

  // The action belongs to the dialog, so its keys do not depend on the viewer having the focus.
  auto shortcut = [this](const QKeySequence& keys, auto slot) {
    auto* a = new QAction(this);
    a->setShortcut(keys);
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PrintDocument(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { pageBox_->setFocus(); pageBox_->selectAll(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { zoomBox_->setFocus(); });

  viewer_->SetDocument(std::move(doc));
  // An empty document gets the range 0 to 0, matching the viewer's page 0.
  pageBox_->setRange(viewer_->PageCount() > 0 ? 1 : 0, viewer_->PageCount());
  pageBox_->setValue(viewer_->CurrentPage());
  // An empty document causes no page change and so no signal, which is why the text is also set
  // directly.
  status_->setText(viewer_->StatusText());
  // Entry 0 matches the viewer's initial page width mode, so list and viewer start out in
  // agreement.
  zoomBox_->setCurrentIndex(0);
}

void TReportPreviewDialog::PrintDocument() {
  if (!viewer_->Document()) return;
  // This runs from a button or shortcut, so a print error is shown here instead of escaping into
  // Qt's event loop. A cancelled dialog just returns to the preview.
  try {
    TPrintOptions options;
    options.ShowDialog = true;
    options.Parent = this;
    PrintReportDocument(*viewer_->Document(), options);
  } catch (const Exception& e) {
    QMessageBox::warning(this, QStringLiteral(".:: Advertência ::."), e.Message());
  }
}
