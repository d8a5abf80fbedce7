#pragma once
// The page set-up the host opens a print entry point's report with: which
// text report of the form the entry prints on and its geometry. An entry
// without a row of its own gets RDprint1 as the form was designed (44 lines
// of 136 columns at 17 cpi). An entry whose layout places texts beyond the
// design gets a row under which nothing it places is refused.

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
};

// The profile of an entry point by its export name.
const PageProfile& PageProfileFor(const QString& exportName);

// The profile's text report on the form (Exception when the form has none of
// that name), with the profile's geometry written.
TRDprint& ReportOf(TForm& form, const PageProfile& profile);

}  // namespace hostsim
