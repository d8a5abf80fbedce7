#pragma once
// TRDprint: the line-and-column text report that certificates and transit
// guides print on pre-printed paper. A page is a grid of character cells
// (lines by columns); texts are placed by line and column, the n-th character
// of a text in column + n - 1, whatever its font set. Every output paints the
// same pages: the placement log and page grids (tests), the screen preview, a
// PDF file, a graphic printer (1:1, never fitted to the paper) and a raw
// ESC/P job for a dot-matrix printer.
//
// The state is the component's own: the host opens the report on its form's
// component, the library's routines print on that same object, and the host
// closes it. Two components never share pages, geometry or open state.
//
//   RDprint1->TamanhoQteLinhas = 44;            // geometry, also while open
//   RDprint1->Abrir();
//   RDprint1->ImpF(17, 8, clNone, rdTamanho12cpp, "COXÃO MOLE");
//   RDprint1->NovaPagina();                     // OnNewPage runs on page 2
//   RDprint1->Fechar(TRDOutput::RawQueue(""));  // raw job to the default queue

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/print/ReportDocument.h"
#include "platform/print/ReportOutput.h"
#include "platform/ui/UiTypes.h"

class QWidget;

// Default character size: characters per inch.
enum TFonteTamanho : int { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4 };

// Font-set bits. Styles add up; a size bit gives the glyph's size (its
// characters per inch). Without a size bit the default size is added. With
// several, the largest size counts.
enum : int {
  rdNegrito = 1,     // bold (emphasised on the dot-matrix printer)
  rdItalico = 2,     // italic (preview and PDF)
  rdSublinhado = 4,  // underlined (preview and PDF)
  rdReforcado = 8,   // double strike (bold in preview and PDF)
  rdTamanho05cpp = 16,
  rdTamanho10cpp = 32,
  rdTamanho12cpp = 64,
  rdTamanho17cpp = 128,
  rdTamanho20cpp = 256,
};
inline constexpr int rdEstilos = rdNegrito | rdItalico | rdSublinhado | rdReforcado;
inline constexpr int rdTamanhos = rdTamanho05cpp | rdTamanho10cpp | rdTamanho12cpp | rdTamanho17cpp | rdTamanho20cpp;

// How a raw ESC/P job drives the paper of a dot-matrix printer.
struct TEscPPapel {
  // The form length in lines (at each page's line spacing) set on every
  // page, so that each page starts at the top of the next form whatever it
  // printed: a continuous form of fixed length stays aligned. 0: each page's
  // TamanhoQteLinhas, grown to the last line printed. A page that prints
  // below a length given here is refused (Exception) rather than run into
  // the next form.
  int linhas = 0;
  // Select code page 850, the one the job writes (ESC ( t, ESC t); off for
  // printers that refuse the command (their own table is used then).
  bool selecionaCodePage = true;
};

// Where Fechar sends the pages.
struct TRDOutput {
  enum class Kind {
    None,      // kept in memory only (also the discard after a failed routine)
    Preview,   // the report preview (modal)
    Printer,   // a graphic printer through the print path, at the page's own size
    RawQueue,  // ESC/P bytes as a raw CUPS job
    PdfFile,   // a PDF file
  };
  Kind kind = Kind::None;
  QString target;          // RawQueue: the CUPS queue ("" = default destination); PdfFile: the path
  bool overwrite = false;  // PdfFile: replace an existing file
  TPrintOptions printer;   // Printer
  TEscPPapel papel;        // RawQueue
  QWidget* parent = nullptr;  // Preview

  static TRDOutput None() { return {}; }
  static TRDOutput Preview(QWidget* parent = nullptr);
  static TRDOutput Printer(const TPrintOptions& options);
  static TRDOutput RawQueue(const QString& queue, const TEscPPapel& papel = {});
  static TRDOutput PdfFile(const QString& path, bool overwrite);
};

class TRDprint : public QObject {
  Q_OBJECT
 public:
  explicit TRDprint(QObject* owner = nullptr, const QString& name = {});
  ~TRDprint() override;

  // ---- geometry: written before or while printing ----
  // A print's column is tested against TamanhoQteColunas as it stands at the
  // call; each page keeps the geometry in force when it ends.
  int TamanhoQteLinhas = 66;   // lines per page; <= 0: as many as were printed
  int TamanhoQteColunas = 80;  // columns per line; <= 0: every print is refused
  std::uint8_t EspacamentoLinhas = 0;  // 1 = 8 lines per inch; any other value 6
  TFonteTamanho FonteTamanhoPadrao = S10cpp;  // codes 0..4; outside them the nearest
  QString Titulo;  // the print job's and the PDF's title ("" = the component's name)

  // ---- events ----
  // After NovaPagina has started the new page: prints made here land on it.
  TNotifyEvent OnNewPage;
  // Receives the component's error texts; when assigned, nothing is shown.
  std::function<void(TObject* Sender, const QString& Message)> OnError;
  // Once the pages reached a device (the preview counts as the screen).
  std::function<void(TRDprint& Sender, TReportDevice Device)> AfterPrint;

  // ---- report ----
  // Opens a report: page 1, nothing kept from before.
  void Abrir();
  bool Aberto() const { return open_; }
  // Ends the report and sends its pages to the output. The pages stay in
  // memory. When the output fails (Exception naming the queue or file) or the
  // print dialog is cancelled (false), nothing counts as printed and the
  // report stays open with its pages, to be sent again or discarded.
  bool Fechar(const TRDOutput& output = {});

  // Places the text with its first character at the line and column of the
  // current page; false (and nothing placed) when the report is not open or
  // the position is invalid (line or column outside 1..999, or a column
  // beyond TamanhoQteColunas). What would run past the page's last column
  // (TamanhoQteColunas at the call) is not printed, on any output. Line
  // breaks, tabs and other control characters print as blanks.
  bool ImpF(int Linha, int Coluna, TColor Cor, int Fonte, const QString& Texto);
  // ImpF with the default font set and colour.
  bool Imp(int Linha, int Coluna, const QString& Texto);
  // Ends the current page and starts the next; returns its number (-1 when
  // the report is not open).
  int NovaPagina();

  // The same operations under the names the certificate-form routines use.
  bool ImprimirTexto(int Linha, int Coluna, const QString& Texto, int Fonte, TColor Cor) {
    return ImpF(Linha, Coluna, Cor, Fonte, Texto);
  }
  bool ImprimirTextoPadrao(int Linha, int Coluna, const QString& Texto) { return Imp(Linha, Coluna, Texto); }
  int IniciarNovaPagina() { return NovaPagina(); }

  // ---- what was printed (the open report, or the last one closed) ----
  int PageCount() const { return int(pages_.size()); }
  // Per page "geom lines=.. cols=.. spacing=.. size=..", then one line per
  // call in order, refused ones included ('p1 l17 c8 f64 ok "TEXT"',
  // 'p1 l49 c150 f64 rej#09 "2026"', "ok overlap" when a character lands on
  // one placed before, " cut" after it when the text ran past the page's
  // last column), and "newpage n" where page n starts.
  QString PlacementLog() const;
  // The page (1-based) as lines of text: at least the page's lines by its
  // columns, grown to hold whatever was placed. Later texts overwrite cells,
  // but a blank never erases a character (the paper is overprinted).
  QStringList PageGrid(int page) const;
  // The pages for the preview, PDF and the graphic printer: one cell is
  // 1/cpi by 1/lpi inch, DejaVu Sans Mono.
  TReportDocument ToReportDocument() const;
  // The pages as one ESC/P job for a dot-matrix printer, in cp850: the
  // printer reset, code page 850 selected (unless the paper says not to),
  // then per page its line spacing, form length and pitch, its lines, and a
  // form feed.
  QByteArray ToEscP(const TEscPPapel& papel = {}) const;

 private:
  struct Geometry {
    int lines = 0, columns = 0;
    std::uint8_t spacing = 0;
    int size = S10cpp;
  };
  struct Entry {
    int line, column;
    TColor colour;
    int fontSet;  // effective: the default size added
    bool placed;
    int columns;   // TamanhoQteColunas at the call: where the text is cut
    QString text;  // as given; control characters are blanked on output
  };
  struct Page {
    Geometry geometry;  // filled when the page ends
    std::vector<Entry> entries;
  };

  struct Grid;
  static Grid Resolve(const Page& page);
  Geometry CurrentGeometry() const;
  Geometry GeometryOf(size_t index) const;
  void ReportError(const QString& message, bool boxWithoutEvent);
  void Printed(TReportDevice device);
  QString JobTitle() const;

  bool open_ = false;
  std::vector<Page> pages_;
};
