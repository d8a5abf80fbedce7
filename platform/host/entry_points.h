#pragma once
// The contract between the host program and the plug-in: the names the plug-in
// exports (C linkage, exactly as written) and the types they take.
//
// X(export name, print routine, document kind, customer caption)

#include <cstdint>

#define QV_PRINT_ENTRY_POINTS(X) \
  X(ex_impressao_certificado_sanitario_avulso_kravenholt, ImpressaoCertificadoSanitarioAvulsoKravenholt, Certificate, "Kravenholt (avulso)") \
  X(ex_impressao_guia_transito_avulso_kravenholt, ImpressaoGuiaTransitoAvulsoKravenholt, Guide, "Kravenholt (avulso)") \
  X(ex_impressao_certificado_sanitario_tuvenlar, ImpressaoCertificadoSanitarioTuvenlar, Certificate, "Tuvenlar") \
  X(ex_impressao_certificado_sanitario_tuvenlarnorte, ImpressaoCertificadoSanitarioTuvenlarNorte, Certificate, "Tuvenlar Norte") \
  X(ex_impressao_certificado_sanitario_kravenholt, ImpressaoCertificadoSanitarioKravenholt, Certificate, "Kravenholt") \
  X(ex_impressao_certificado_sanitario_zelkora, ImpressaoCertificadoSanitarioZelkora, Certificate, "Zelkora") \
  X(ex_impressao_certificado_sanitario_brensol, ImpressaoCertificadoSanitarioBrensol, Certificate, "Brensol") \
  X(ex_impressao_certificado_sanitario_brensol_olvarine, ImpressaoCertificadoSanitarioBrensolOlvarine, Certificate, "Brensol Olvarine") \
  X(ex_impressao_certificado_sanitario_brensol_qanderos, ImpressaoCertificadoSanitarioBrensolQanderos, Certificate, "Brensol Qanderos") \
  X(ex_ImpressaoCertificadoSanitarioBrensolArvik, ImpressaoCertificadoSanitarioBrensolArvik, Certificate, "Brensol Arvik") \
  X(ex_impressao_certificado_sanitario_dunvik, ImpressaoCertificadoSanitarioDunvik, Certificate, "Dunvik") \
  X(ex_impressao_certificado_sanitario_dunvik_para, ImpressaoCertificadoSanitarioDunvikPara, Certificate, "Dunvik Para") \
  X(ex_impressao_certificado_sanitario_yarnsdel, ImpressaoCertificadoSanitarioYarnsdel, Certificate, "Yarnsdel") \
  X(ex_impressao_certificado_sanitario_drovik, ImpressaoCertificadoSanitarioDrovik, Certificate, "Drovik") \
  X(ex_impressao_certificado_sanitario_quintoro, ImpressaoCertificadoSanitarioQuintoro, Certificate, "Quintoro") \
  X(ex_impressao_certificado_sanitario_pellori, ImpressaoCertificadoSanitarioPellori, Certificate, "Pellori") \
  X(ex_impressao_certificado_sanitario_mervanu, ImpressaoCertificadoSanitarioMervanu, Certificate, "Mervanu") \
  X(ex_impressao_certificado_sanitario_hexford, ImpressaoCertificadoSanitarioHexford, Certificate, "Hexford") \
  X(ex_impressao_certificado_sanitario_wqx_alimentos, ImpressaoCertificadoSanitarioWQXAlimentos, Certificate, "WQX Alimentos") \
  X(ex_impressao_guia_transito_tuvenlar, ImpressaoGuiaTransitoTuvenlar, Guide, "Tuvenlar") \
  X(ex_impressao_guia_transito_tuvenlarnorte, ImpressaoGuiaTransitoTuvenlarNorte, Guide, "Tuvenlar Norte") \
  X(ex_impressao_guia_transito_velmorad, ImpressaoGuiaTransitoVelmorad, Guide, "Velmorad") \
  X(ex_impressao_guia_transito_kravenholtbeef, ImpressaoGuiaTransitoKravenholt, Guide, "Kravenholt") \
  X(ex_ImpressaoGuiaTransitoZelkora, ImpressaoGuiaTransitoZelkora, Guide, "Zelkora") \
  X(ex_impressao_guia_transito_ortemiran, ImpressaoGuiaTransitoOrtemiran, Guide, "Ortemiran") \
  X(ex_impressao_guia_transito_brensol, ImpressaoGuiaTransitoBrensol, Guide, "Brensol") \
  X(ex_impressao_guia_transito_brensol_olvarine, ImpressaoGuiaTransitoBrensolOlvarine, Guide, "Brensol Olvarine") \
  X(ex_ImpressaoGuiaTransitoBrensolArvik, ImpressaoGuiaTransitoBrensolArvik, Guide, "Brensol Arvik") \
  X(ex_impressao_guia_transito_vashkelin, ImpressaoGuiaTransitoVashkelin, Guide, "Vashkelin") \
  X(ex_impressao_guia_transito_dunvik, ImpressaoGuiaTransitoDunvik, Guide, "Dunvik") \
  X(ex_impressao_guia_transito_dunvik_para, ImpressaoGuiaTransitoDunvikPara, Guide, "Dunvik Para") \
  X(ex_ImpressaoGuiaTransitoLumbra, ImpressaoGuiaTransitoLumbra, Guide, "Lumbra") \
  X(ex_impressao_guia_transito_lumbra_vremontalia, ImpressaoGuiaTransitoLumbraVremontalia, Guide, "Lumbra Vremontalia") \
  X(ex_impressao_guia_transito_arvik, ImpressaoGuiaTransitoArvik, Guide, "Arvik") \
  X(ex_impressao_guia_transito_quintoro, ImpressaoGuiaTransitoQuintoro, Guide, "Quintoro") \
  X(ex_impressao_guia_transito_mervanu, ImpressaoGuiaTransitoMervanu, Guide, "Mervanu") \
  X(ex_impressao_guia_transito_hexford, ImpressaoGuiaTransitoHexford, Guide, "Hexford") \
  X(ex_impressao_guia_transito_wqx_alimentos, ImpressaoGuiaTransitoWQXAlimentos, Guide, "WQX Alimentos")

// Handshake: the second argument is the host's database handle (an engine session).
using DBSyncProc = void (*)(void* ignored1, void* databaseHandle, void* ignored3);
// Release of the shared forms and the data module.
using LibExitProc = void (*)();
// Opens the reception forms; the second argument is the modal flag (non-zero = modal).
using ExRecepcaoProdutoProc = void (*)(void* ignored, std::uint8_t modal);
// Every print entry point takes the address of the host's variable that holds
// its open certificate form as a TForm* (platform/host/CertificadoInspecao.h):
// a TF_CertificadoInspecao, or a TF_CertificadoInspecaoAvulsa for the two
// stand-alone ("avulso") exports.
using PrintEntryPointProc = void (*)(void* formVariable);

namespace hostapi {
enum class DocumentKind { Certificate, Guide };

struct PrintEntryPoint {
  const char* exportName;
  const char* routineName;
  DocumentKind kind;
  const char* customer;
};

#define QV_PRINT_ENTRY_POINT_ROW(exportName, routine, kind, customer) \
  {#exportName, #routine, DocumentKind::kind, customer},
inline constexpr PrintEntryPoint kPrintEntryPoints[] = {QV_PRINT_ENTRY_POINTS(QV_PRINT_ENTRY_POINT_ROW)};
#undef QV_PRINT_ENTRY_POINT_ROW

inline constexpr const char* kDBSync = "DBSync";
inline constexpr const char* kLibExit = "LibExit";
inline constexpr const char* kExRecepcaoProduto = "Ex_F_Recepcao_Produto";
}  // namespace hostapi
