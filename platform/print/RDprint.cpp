#include "platform/print/RDprint.h"

#include <QPointer>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "platform/print/RawPrintJob.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kMaxPosition = 999;
constexpr int kCpi[] = {5, 10, 12, 17, 20};  // by TFonteTamanho

// Glyph size of a pitch: 10 characters per inch is the 12-point face
// (an em of 1/6 inch), the others in proportion.
double emInchesForPitch(int cpi) { return 1.0 / (0.6 * cpi); }

int clampSize(int code) { return std::clamp(code, int(S05cpp), int(S20cpp)); }
int linesPerInch(std::uint8_t spacing) { return spacing == 1 ? 8 : 6; }

// The size code a font set asks for: its largest size (lowest size bit).
int sizeOf(int fontSet) { return std::countr_zero(unsigned(fontSet & rdTamanhos)) - 4; }

// Line breaks, tabs and the other control characters would move the paper
// or change the printer's state; they print as blanks.
bool isBlank(char16_t c) { return c == u' ' || c < 0x20 || (c >= 0x7F && c <= 0x9F); }

QString withoutControls(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c != u' ' && isBlank(c.unicode())) c = u' ';
  return out;
}

}  // namespace

// ---------------------------------------------------------------- page grid

// A resolved page: its cells row by row (rows and cells exist up to the last
// character placed; 0 = nothing was placed there, a blank = a text's blank).
struct TRDprint::Grid {
  struct Cell {
    char16_t ch = 0;
    std::uint16_t fontSet = 0;
    TColor colour = clNone;
  };
  std::vector<std::vector<Cell>> rows;
  int width = 0;   // widest row in cells
  std::vector<bool> overlaps;  // per entry: a character landed on one placed before
  std::vector<bool> cuts;      // per entry: characters past the page's last column were dropped
};

TRDprint::Grid TRDprint::Resolve(const Page& page) {
  Grid grid;
  grid.overlaps.assign(page.entries.size(), false);
  grid.cuts.assign(page.entries.size(), false);
  for (size_t e = 0; e < page.entries.size(); ++e) {
    const Entry& entry = page.entries[e];
    if (!entry.placed) continue;
    const QString& text = entry.text;
    qsizetype last = text.size() - 1;  // blanks at the end change nothing
    while (last >= 0 && isBlank(text[last].unicode())) --last;
    // The paper ends at the page's last column: on a dot-matrix printer a
    // longer line would wrap onto the next one and push the rest of the page
    // down the form. What lies past it is dropped, and the log says so.
    const qsizetype room = qsizetype(entry.columns) - entry.column + 1;
    if (last >= room) {
      grid.cuts[e] = true;
      last = room - 1;
      while (last >= 0 && isBlank(text[last].unicode())) --last;
    }
    if (last < 0) continue;
    const size_t row = size_t(entry.line - 1);
    if (grid.rows.size() <= row) grid.rows.resize(row + 1);
    auto& cells = grid.rows[row];
    const size_t first = size_t(entry.column - 1);
    if (cells.size() < first + size_t(last) + 1) cells.resize(first + size_t(last) + 1);
    grid.width = std::max(grid.width, int(cells.size()));
    for (qsizetype i = 0; i <= last; ++i) {
      const char16_t c = text[i].unicode();
      Grid::Cell& cell = cells[first + size_t(i)];
      if (isBlank(c)) {
        // A blank never erases what is there; on an empty cell it belongs
        // to its text (a run of the text, an underline under it).
        if (cell.ch == 0) cell = {u' ', std::uint16_t(entry.fontSet), entry.colour};
        continue;
      }
      if (cell.ch != 0 && cell.ch != u' ') grid.overlaps[e] = true;
      cell = {c, std::uint16_t(entry.fontSet), entry.colour};
    }
  }
  return grid;
}

// ---------------------------------------------------------------- outputs

TRDOutput TRDOutput::Preview(QWidget* parent) {
  TRDOutput o;
  o.kind = Kind::Preview;
  o.parent = parent;
  return o;
}

TRDOutput TRDOutput::Printer(const TPrintOptions& options) {
  TRDOutput o;
  o.kind = Kind::Printer;
  o.printer = options;
  return o;
}

TRDOutput TRDOutput::RawQueue(const QString& queue, const TEscPPapel& papel) {
  TRDOutput o;
  o.kind = Kind::RawQueue;
  o.target = queue;
  o.papel = papel;
  return o;
}

TRDOutput TRDOutput::PdfFile(const QString& path, bool overwrite) {
  TRDOutput o;
  o.kind = Kind::PdfFile;
  o.target = path;
  o.overwrite = overwrite;
  return o;
}

// ---------------------------------------------------------------- component

TRDprint::TRDprint(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TRDprint::~TRDprint() = default;

TRDprint::Geometry TRDprint::CurrentGeometry() const {
  return {TamanhoQteLinhas, TamanhoQteColunas, EspacamentoLinhas, clampSize(FonteTamanhoPadrao)};
}

TRDprint::Geometry TRDprint::GeometryOf(size_t index) const {
  return open_ && index + 1 == pages_.size() ? CurrentGeometry() : pages_[index].geometry;
}

void TRDprint::ReportError(const QString& message, bool boxWithoutEvent) {
  if (OnError)
    OnError(this, message);
  else if (boxWithoutEvent)
    MessageDlg(message, TMsgDlgType::mtError, mbOK);
}

void TRDprint::Abrir() {
  // The first page's room is kept for the next report: a form prints one
  // document after the other on the same component.
  pages_.resize(1);
  pages_.front().entries.clear();
  pages_.front().geometry = {};
  open_ = true;
}

bool TRDprint::ImpF(int Linha, int Coluna, TColor Cor, int Fonte, const QString& Texto) {
  if (!open_) {
    ReportError(QStringLiteral("Erro #06 - (IMP/IMPF) Relatório não foi aberto..."), true);
    return false;
  }
  int fontSet = Fonte & (rdEstilos | rdTamanhos);
  if (!(fontSet & rdTamanhos)) fontSet |= rdTamanho05cpp << clampSize(FonteTamanhoPadrao);
  const bool placed = Linha >= 1 && Linha <= kMaxPosition && Coluna >= 1 && Coluna <= kMaxPosition &&
                      Coluna <= TamanhoQteColunas;
  pages_.back().entries.push_back({Linha, Coluna, Cor, fontSet, placed, TamanhoQteColunas, Texto});
  if (!placed)
    ReportError(QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2").arg(Linha).arg(Coluna), false);
  return placed;
}

bool TRDprint::Imp(int Linha, int Coluna, const QString& Texto) { return ImpF(Linha, Coluna, clNone, 0, Texto); }

int TRDprint::NovaPagina() {
  if (!open_) {
    ReportError(QStringLiteral("Erro #04 - (NOVA PÁGINA) Relatório não foi aberto..."), true);
    return -1;
  }
  pages_.back().geometry = CurrentGeometry();
  pages_.emplace_back();
  const int page = PageCount();
  if (OnNewPage) OnNewPage(this);
  return page;
}

QString TRDprint::JobTitle() const {
  if (!Titulo.isEmpty()) return Titulo;
  return objectName().isEmpty() ? QStringLiteral("Relatório") : objectName();
}

void TRDprint::Printed(TReportDevice device) {
  if (AfterPrint) AfterPrint(*this, device);
}

bool TRDprint::Fechar(const TRDOutput& output) {
  if (!open_) {
    if (output.kind == TRDOutput::Kind::None) return true;
    throw Exception(QStringLiteral("O relatório \"%1\" não está aberto.").arg(JobTitle()));
  }
  pages_.back().geometry = CurrentGeometry();
  open_ = false;
  // The report counts as closed while its pages go out (an after-print hook
  // sees it so); a failure or a cancelled dialog opens it again, pages intact.
  bool delivered = true;
  try {
    switch (output.kind) {
      case TRDOutput::Kind::None:
        break;
      case TRDOutput::Kind::Preview: {
        auto doc = std::make_shared<TReportDocument>(ToReportDocument());
        QPointer<TRDprint> self(this);
        doc->AfterPrint = [self](TReportDevice d) {
          if (self) self->Printed(d);
        };
        doc->Printed(TReportDevice::Screen);
        PreviewReportDocument(std::move(doc), output.parent);
        break;
      }
      case TRDOutput::Kind::Printer: {
        TReportDocument doc = ToReportDocument();
        doc.AfterPrint = [this](TReportDevice d) { Printed(d); };
        delivered = PrintReportDocument(doc, output.printer);
        break;
      }
      case TRDOutput::Kind::RawQueue:
        SendRawPrintJob(output.target, ToEscP(output.papel), JobTitle());
        Printed(TReportDevice::RawPrinter);
        break;
      case TRDOutput::Kind::PdfFile: {
        TReportDocument doc = ToReportDocument();
        doc.AfterPrint = [this](TReportDevice d) { Printed(d); };
        SaveReportPdf(doc, output.target, output.overwrite);
        break;
      }
    }
  } catch (...) {
    open_ = true;
    throw;
  }
  if (!delivered) open_ = true;
  return delivered;
}

// ---------------------------------------------------------------- views of the pages

QString TRDprint::PlacementLog() const {
  QStringList out;
  for (size_t p = 0; p < pages_.size(); ++p) {
    if (p > 0) out << QStringLiteral("newpage %1").arg(p + 1);
    const Geometry g = GeometryOf(p);
    out << QStringLiteral("geom lines=%1 cols=%2 spacing=%3 size=%4")
               .arg(g.lines)
               .arg(g.columns)
               .arg(int(g.spacing))
               .arg(g.size);
    const Page& page = pages_[p];
    const Grid grid = Resolve(page);
    for (size_t e = 0; e < page.entries.size(); ++e) {
      const Entry& entry = page.entries[e];
      QString line = QStringLiteral("p%1 l%2 c%3 f%4 ").arg(p + 1).arg(entry.line).arg(entry.column).arg(entry.fontSet);
      line += !entry.placed ? QStringLiteral("rej#09") : grid.overlaps[e] ? QStringLiteral("ok overlap") : QStringLiteral("ok");
      if (grid.cuts[e]) line += QStringLiteral(" cut");
      if (entry.colour != clNone)
        line += QStringLiteral(" cor=$%1").arg(QString::number(std::uint32_t(entry.colour), 16).toUpper(), 6, u'0');
      line += QStringLiteral(" \"%1\"").arg(withoutControls(entry.text));
      out << line;
    }
  }
  return out.join(u'\n');
}

QStringList TRDprint::PageGrid(int page) const {
  if (page < 1 || page > PageCount()) return {};
  const Geometry g = GeometryOf(size_t(page - 1));
  const Grid grid = Resolve(pages_[size_t(page - 1)]);
  const int width = std::max(g.columns, grid.width);
  const int height = std::max(g.lines, int(grid.rows.size()));
  QStringList lines;
  lines.reserve(height);
  for (int r = 0; r < height; ++r) {
    QString line(width, u' ');
    if (size_t(r) < grid.rows.size()) {
      const auto& cells = grid.rows[size_t(r)];
      for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c].ch != 0) line[qsizetype(c)] = QChar(cells[c].ch);
    }
    lines << line;
  }
  return lines;
}

TReportDocument TRDprint::ToReportDocument() const {
  TReportDocument doc;
  doc.Title = JobTitle();
  doc.Pages.reserve(pages_.size());
  QFont base(QStringLiteral("DejaVu Sans Mono"));
  base.setStyleHint(QFont::Monospace);
  base.setHintingPreference(QFont::PreferNoHinting);
  for (size_t p = 0; p < pages_.size(); ++p) {
    const Geometry g = GeometryOf(p);
    const Grid grid = Resolve(pages_[p]);
    const double cellW = kMmPerInch / kCpi[g.size];
    const double cellH = kMmPerInch / linesPerInch(g.spacing);
    const int columns = std::max({1, g.columns, grid.width});
    const int lines = std::max({1, g.lines, int(grid.rows.size())});
    TReportPage page;
    page.size = QSizeF(columns * cellW, lines * cellH);

    // One item per run of adjacent cells of texts with the same font set and
    // colour; cells where nothing was placed end a run.
    auto itemFor = [&](int row, size_t first, size_t last, const Grid::Cell& attrs) {
      const auto& cells = grid.rows[size_t(row)];
      TPageItem item;
      item.text.reserve(qsizetype(last - first + 1));
      for (size_t c = first; c <= last; ++c) item.text += QChar(cells[c].ch);
      if (item.text.trimmed().isEmpty()) return;
      item.rect = QRectF(double(first) * cellW, row * cellH, double(last - first + 1) * cellW, cellH);
      item.cellWidth = cellW;
      QFont font = base;
      const double em = std::min(emInchesForPitch(kCpi[sizeOf(attrs.fontSet)]), 1.0 / linesPerInch(g.spacing));
      font.setPixelSize(std::max(1, int(std::lround(em * kReportDotsPerInch))));
      font.setBold(attrs.fontSet & (rdNegrito | rdReforcado));
      font.setItalic(attrs.fontSet & rdItalico);
      font.setUnderline(attrs.fontSet & rdSublinhado);
      item.font = font;
      const QColor colour = ColorToQColor(attrs.colour);
      item.color = colour.isValid() ? colour : QColor(Qt::black);
      page.items.push_back(std::move(item));
    };
    for (size_t r = 0; r < grid.rows.size(); ++r) {
      const auto& cells = grid.rows[r];
      size_t c = 0;
      while (c < cells.size()) {
        if (cells[c].ch == 0) {
          ++c;
          continue;
        }
        size_t last = c;
        while (last + 1 < cells.size() && cells[last + 1].ch != 0 && cells[last + 1].fontSet == cells[c].fontSet &&
               cells[last + 1].colour == cells[c].colour)
          ++last;
        itemFor(int(r), c, last, cells[c]);
        c = last + 1;
      }
    }
    doc.Pages.push_back(std::move(page));
  }
  return doc;
}

QByteArray TRDprint::ToEscP(const TEscPPapel& papel) const {
  static const char* const kPitch[] = {
      "\x1bP\x12\x1bW\x01",  // 5 cpi: pica, double width
      "\x1bP\x12\x1bW\x00",  // 10 cpi: pica
      "\x1bM\x12\x1bW\x00",  // 12 cpi: elite
      "\x1bP\x0f\x1bW\x00",  // 17 cpi: condensed pica
      "\x1bM\x0f\x1bW\x00",  // 20 cpi: condensed elite
  };
  QByteArray out;
  out += "\x1b@";
  // Code page 850 into character table 1, and table 1 selected.
  if (papel.selecionaCodePage) out += QByteArray("\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11);
  for (size_t p = 0; p < pages_.size(); ++p) {
    const Geometry g = GeometryOf(p);
    const Grid grid = Resolve(pages_[p]);
    const int printed = int(grid.rows.size());
    if (papel.linhas > 0 && printed > papel.linhas)
      throw Exception(QStringLiteral("A página %1 imprime até a linha %2, além do papel de %3 linhas.")
                          .arg(p + 1)
                          .arg(printed)
                          .arg(papel.linhas));
    out += g.spacing == 1 ? "\x1b" "0" : "\x1b" "2";
    // Form length in lines; past what the command holds, in whole inches.
    const int lines = papel.linhas > 0 ? papel.linhas : std::max({1, g.lines, printed});
    if (lines <= 127) {
      out += "\x1b" "C";
      out += char(lines);
    } else {
      out += "\x1b" "C";
      out += '\0';
      out += char(std::min(22, (lines + linesPerInch(g.spacing) - 1) / linesPerInch(g.spacing)));
    }
    out.append(kPitch[g.size], 6);
    for (const auto& cells : grid.rows) {
      bool bold = false, doubled = false;
      for (const Grid::Cell& cell : cells) {
        if (cell.ch == 0 || cell.ch == u' ') {  // blanks leave the printer's mode alone
          out += ' ';
          continue;
        }
        const bool wantBold = cell.fontSet & rdNegrito;
        const bool wantDouble = cell.fontSet & rdReforcado;
        if (wantBold != bold) out += wantBold ? "\x1b" "E" : "\x1b" "F";
        if (wantDouble != doubled) out += wantDouble ? "\x1b" "G" : "\x1b" "H";
        bold = wantBold;
        doubled = wantDouble;
        out += EncodeCodePageChar(TCodePage::cp850, QChar(cell.ch));
      }
      if (bold) out += "\x1b" "F";
      if (doubled) out += "\x1b" "H";
      out += "\r\n";
    }
    out += '\f';
  }
  return out;
}
