#pragma once
// The page set-up the host opens a print entry point's report with: which
// text report of the form the entry prints on, its geometry, and the length
// of the plant's paper. An entry without a row of its own gets RDprint1 as
// the form was designed (44 lines of 136 columns at 17 cpi). An entry whose
// layout places texts beyond the design gets a row under which nothing it
// places is refused.
//
// The paper length is what keeps a continuous form aligned on a dot-matrix
// printer: the raw job sets it as the form length of every page and ends
// each page with a form feed. By default it is the layout's own page (the
// lines it prints with: the row's, or those its routine writes); a plant
// whose forms are longer says so in the setting "paper_lines/<export name>".

#include <QString>
#include <cstdint>

#include "platform/print/RDprint.h"

class TForm;

namespace hostsim {

struct PageProfile {
  const char* exportName;  // nullptr: the default
  const char* component;   // "RDprint1" or "RDprint2"
  int lines;
  int columns;
  TFonteTamanho size;
  std::uint8_t spacing;  // 1 = 8 lines per inch, else 6
  // The paper's length in lines at the layout's line spacing (a routine that
  // writes its own spacing counts in its lines).
  short paperLines;
};

// The profile of an entry point by its export name.
const PageProfile& PageProfileFor(const QString& exportName);

// The paper length of the entry: the setting "paper_lines/<export name>"
// when given (a whole number of lines from 1 to 127, else Exception naming
// the setting), else the profile's.
int PaperLinesFor(const QString& exportName);

// The profile's text report on the form (Exception when the form has none of
// that name), with the profile's geometry written.
TRDprint& ReportOf(TForm& form, const PageProfile& profile);

}  // namespace hostsim
