#include "hostsim/PageProfiles.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"

namespace hostsim {

namespace {

// The pitch of each design is kept, so every column of a layout stands on the
// paper where the design puts it; a layout that reaches further gets a wider
// line (a wide-carriage form) rather than a smaller pitch.
constexpr PageProfile kDesign{nullptr, "RDprint1", 44, 136, S17cpp, 0, 44};
constexpr PageProfile kProfiles[] = {
    // Footer down to line 50, the year at column 150 (four digits).
    {"ex_impressao_certificado_sanitario_brensol", "RDprint1", 50, 156, S17cpp, 0, 50},
    // On RDprint2: the observation lines run from column 9 to 134.
    {"ex_impressao_certificado_sanitario_tuvenlar", "RDprint2", 50, 136, S10cpp, 0, 50},
    // On RDprint2: footers reaching column 128 (the guides' at lines 27 to 39).
    {"ex_impressao_certificado_sanitario_tuvenlarnorte", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_certificado_sanitario_kravenholt", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_tuvenlar", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_kravenholtbeef", "RDprint2", 50, 136, S10cpp, 0, 50},
    // Everything within the design.
    {"ex_impressao_certificado_sanitario_zelkora", "RDprint1", 44, 136, S17cpp, 0, 44},
    // The Brensol plants' forms: the year at column 150 (148 in some last blocks).
    {"ex_impressao_certificado_sanitario_brensol_olvarine", "RDprint1", 47, 156, S17cpp, 0, 47},
    {"ex_impressao_certificado_sanitario_brensol_qanderos", "RDprint1", 53, 156, S17cpp, 0, 53},
    {"ex_ImpressaoCertificadoSanitarioBrensolArvik", "RDprint1", 50, 156, S17cpp, 0, 50},
    {"ex_impressao_guia_transito_brensol", "RDprint1", 51, 156, S17cpp, 0, 51},
    {"ex_impressao_guia_transito_brensol_olvarine", "RDprint1", 47, 156, S17cpp, 0, 47},
    {"ex_ImpressaoGuiaTransitoBrensolArvik", "RDprint1", 50, 156, S17cpp, 0, 50},
    // Four columns right of the Brensol form: the inedible year at 154.
    {"ex_impressao_certificado_sanitario_drovik", "RDprint1", 49, 160, S17cpp, 0, 49},
    // The Quintoro form: the block down to line 51, its year at column 152.
    {"ex_impressao_certificado_sanitario_quintoro", "RDprint1", 51, 156, S17cpp, 0, 51},
    {"ex_impressao_guia_transito_quintoro", "RDprint1", 51, 156, S17cpp, 0, 51},
    // The Arvik footer (the form's own) down to line 40, its year at column 143:
    // the wide-carriage line of the Quintoro form.
    {"ex_impressao_guia_transito_arvik", "RDprint1", 44, 156, S17cpp, 0, 44},
    // The 12-item Hexford paper's city and date on line 49.
    {"ex_impressao_guia_transito_hexford", "RDprint1", 49, 136, S17cpp, 0, 49},
    // The Velmorad guide and the Pellori and Yarnsdel certificates write their
    // own geometry, as the Ortemiran guide below: their paper is the page they
    // write (at 8 lines per inch but for Yarnsdel's), the Velmorad guide's one
    // line longer for its city and date on line 49.
    {"ex_impressao_guia_transito_velmorad", "RDprint1", 44, 136, S17cpp, 0, 49},
    {"ex_impressao_certificado_sanitario_pellori", "RDprint1", 44, 136, S17cpp, 0, 57},
    {"ex_impressao_certificado_sanitario_yarnsdel", "RDprint1", 44, 136, S17cpp, 0, 44},
    // On RDprint2 at the width of RDprint1's design: the far columns of these
    // layouts reach column 133 (the Dunvik guide's year); each writes its own
    // pitch, the Ortemiran guide its page length too.
    {"ex_impressao_certificado_sanitario_dunvik_para", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_ortemiran", "RDprint2", 50, 136, S10cpp, 0, 68},
    {"ex_impressao_guia_transito_vashkelin", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_dunvik", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_dunvik_para", "RDprint2", 50, 136, S10cpp, 0, 50},
    {"ex_impressao_guia_transito_tuvenlarnorte", "RDprint2", 50, 136, S10cpp, 0, 50},
    // The Mervanu form: packing at 137 and "CONTINUA..." at 140; its block's
    // year at column 150 under "METODO_C" (four digits).
    {"ex_impressao_certificado_sanitario_mervanu", "RDprint1", 44, 156, S17cpp, 0, 44},
};

}  // namespace

const PageProfile& PageProfileFor(const QString& exportName) {
  for (const PageProfile& p : kProfiles)
    if (exportName == QLatin1String(p.exportName)) return p;
  return kDesign;
}

int PaperLinesFor(const QString& exportName) {
  const QString key = QStringLiteral("paper_lines/") + exportName;
  const QString value = LibrarySettings::Value(key).trimmed();
  if (value.isEmpty()) return PageProfileFor(exportName).paperLines;
  bool ok = false;
  const int lines = value.toInt(&ok);
  // The printer's form length in lines holds 1 to 127 (longer forms only in
  // whole inches, which would not keep a form of any other length aligned).
  if (!ok || lines < 1 || lines > 127)
    throw Exception(
        QStringLiteral("A configuração %1 deve ser o comprimento do papel em linhas (1 a 127), não \"%2\".")
            .arg(key, value));
  return lines;
}

TRDprint& ReportOf(TForm& form, const PageProfile& profile) {
  auto* report = form.findChild<TRDprint*>(QLatin1String(profile.component), Qt::FindDirectChildrenOnly);
  if (!report)
    throw Exception(QStringLiteral("O formulário %1 não tem o relatório %2.")
                        .arg(form.ClassName(), QLatin1String(profile.component)));
  report->TamanhoQteLinhas = profile.lines;
  report->TamanhoQteColunas = profile.columns;
  report->FonteTamanhoPadrao = profile.size;
  report->EspacamentoLinhas = profile.spacing;
  return *report;
}

}  // namespace hostsim
