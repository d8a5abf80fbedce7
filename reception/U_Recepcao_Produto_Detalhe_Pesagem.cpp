// The reception detail form's weighing: scale frames, tares, hook racks and
// the barcode built from a weighing.

#include <algorithm>
#include <QThread>

#include "framework/U_KESTO.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Detalhe.h"

using namespace recepcao_produto;

namespace {

QString CampoCabecalho(const TF_Recepcao_Produto_Detalhe& f, const char* nome) {
  return f.MainTable ? f.MainTable->FieldByName(QString::fromUtf8(nome))->AsString() : QString();
}

// The product's tares: its classification and hook-rack switch, its own
// trolley and hook-rack tares, its packaging (nulls as 0) and, from the gross
// weight of its boxes without contents, the total tare and the packaging's
// share beside the box itself.
const char* const kSqlTaraProduto =
    "SELECT /*PRG #315*/ P.TIPO_CLASSIFICACAO, NVL(P.UTILIZA_GANCHEIRA, 0) UTILIZA_GANCHEIRA,\n"
    "       NVL(P.TARA_GANCHEIRA, 0) TARA_GANCHEIRA, NVL(P.TARA_CARRETILHA, 0) TARA_CARRETILHA,\n"
    "       NVL(E.EMBALAGEM_PLASTICA, 0) EMBALAGEM_PLASTICA, NVL(E.PESO_EMBALAGEM_PLASTICA, 0) PESO_EMBALAGEM_PLASTICA,\n"
    "       NVL(E.PESO_EMBALAGEM, 0) PESO_EMBALAGEM, NVL(E.QUANTIDADE_PECAS, 0) QUANTIDADE_PECAS,\n"
    "       NVL(E.QUANTIDADE_EMBALAGEM_PLASTICA, 0) QUANTIDADE_EMBALAGEM_PLASTICA, NVL(E.ATIVO, 0) ATIVO,\n"
    "       NVL(KESTO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :PECAS, :CAIXAS), 0) TARA_TOTAL,\n"
    "       NVL(KESTO_VEN.PESO_BRUTO_PRODUTO(P.SEQUENCIAL_PRODUTO, 0, :PECAS, :CAIXAS), 0) - NVL(E.PESO_EMBALAGEM, 0)\n"
    "         TARA_EMBALAGEM\n"
    "  FROM KESTO_VEN.PRODUTO P\n"
    "  LEFT JOIN KESTO_VEN.EMBALAGEM E ON E.CODIGO_EMBALAGEM = P.CODIGO_EMBALAGEM\n"
    " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO";

// The product of the box being recorded, as the box path found it: the
// listed box's, else the one its EAN named; Null when no box was read.
Variant ProdutoDaLeitura(const TF_Recepcao_Produto_Detalhe& f) {
  for (TQuery* q : {f.Q_LocalizaCaixa, f.Q_LocalizaProduto})
    if (q->Active() && !q->IsEmpty()) return q->FieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->Value();
  return Variant::Null();
}

}  // namespace

void TF_Recepcao_Produto_Detalhe::ComDataPacketBalancaPacket(TObject*, const QString&) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaRead(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaConnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaDisconnect(TObject*, TCustomWinSocket*) {}
void TF_Recepcao_Produto_Detalhe::ssClientBalancaError(TObject*, TCustomWinSocket*, TErrorEvent, int& ErrorCode) {
  ErrorCode = 0;
}
void TF_Recepcao_Produto_Detalhe::AtivarBalanca(bool Abrir) {
  // Only the scale mode, or a transfer box waiting for its weight, weighs.
  if (CampoCabecalho(*this, "Forma Entrada") != QLatin1String("B") && vconfirmou_peso_transferencia) return;
  if (Abrir) {
    if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
      FecharPorta(ssClientBalanca);
      try {
        if (!ComPortBalanca->Connected()) ComPortBalanca->Open();
        ComPortBalanca->ClearBuffer(true, true);
      } catch (const std::exception&) {
        throw Exception(QStringLiteral("Não foi possível abrir a porta de comunicação: ") + ComPortBalanca->Port());
      }
    } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
      FecharPorta(ComPortBalanca);
      try {
        if (ssClientBalanca->Host != parametroPeriferico.balancaIP ||
            ssClientBalanca->Port != parametroPeriferico.balancaIpPorta || !ssClientBalanca->Active()) {
          ssClientBalanca->Close();
          QThread::msleep(250);
          ssClientBalanca->Host = parametroPeriferico.balancaIP;
          ssClientBalanca->Port = parametroPeriferico.balancaIpPorta;
          ssClientBalanca->Open();
        }
      } catch (const std::exception&) {
        // The indicator tells the scale is not there.
      }
    }
  }
  AtualizarIndicadorBalanca();
}
void TF_Recepcao_Produto_Detalhe::AtualizarIndicadorBalanca() {
  const bool ativa = ComPortBalanca->Connected() ||
                     (ssClientBalanca->Active() && parametroPeriferico.balancaComunicacao == QLatin1String("I"));
  const QString dica = ativa ? QStringLiteral("Balança Ativada.") : QStringLiteral("Balança Desativada.");
  if (pnlProduto->Visible())
    LedProduto->SetHint(dica);
  else if (pnlMaterial->Visible())
    LedMaterial->SetHint(dica);
}
void TF_Recepcao_Produto_Detalhe::ConfigurarRotinaBalanca() {}
void TF_Recepcao_Produto_Detalhe::LeituraFixa(const QString&) {}
void TF_Recepcao_Produto_Detalhe::LeituraGenerica(const QString&) {}
void TF_Recepcao_Produto_Detalhe::B_PesagemClick(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoChange(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::edPesoKeyDown(TObject*, Word&, TShiftState) {}
double TF_Recepcao_Produto_Detalhe::TaraCarretilha() {
  p_pesoCarretilha = p_pesoGancheira = p_tara_embalagem = p_tara_caixa = p_tara_total_und = 0;
  if (!Q_Parametros->Active()) {
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(Lista() ? Lista()->EmpresaSelecionada() : Variant::Null());
    Q_Parametros->Open();
  }
  p_pesoCarretilha = Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_CARRETILHA"))->AsFloat();
  return double(p_pesoCarretilha);
}
double TF_Recepcao_Produto_Detalhe::CalcularTaraProduto(const QString& CodigoProduto) {
  // Opens the production parameters for the trolley and hook-rack tares of
  // the company; the tares of the product are set anew below.
  const double carretilhaEmpresa = TaraCarretilha();
  p_pesoCarretilha = p_pesoGancheira = 0;
  // A hook rack's pieces are its boxes, one piece each; a count below 1
  // would divide the tares by nothing.
  const int caixas = cbGancheira->Checked() ? std::max(1, SpinGancheira->Value()) : 1;
  const int pecas = 1;
  if (Q_Tara->SQL.Count() == 0) Q_Tara->SQL.SetText(QString::fromLatin1(kSqlTaraProduto));
  Q_Tara->Close();
  Q_Tara->ParamByName(QStringLiteral("CODIGO_PRODUTO")).SetValue(CodigoProduto.trimmed());
  Q_Tara->ParamByName(QStringLiteral("PECAS")).SetValue(pecas);
  Q_Tara->ParamByName(QStringLiteral("CAIXAS")).SetValue(caixas);
  Q_Tara->Open();
  // An unknown product has no tare at all.
  auto valor = [&](const char* coluna) {
    return Q_Tara->IsEmpty() ? 0.0 : Q_Tara->FieldByName(QLatin1String(coluna))->AsFloat();
  };
  const double taraTotal = valor("TARA_TOTAL");
  p_tara_embalagem = valor("TARA_EMBALAGEM") / caixas;
  p_tara_caixa = valor("PESO_EMBALAGEM");
  p_tara_total_und = taraTotal / caixas;
  const bool carretilha =
      !Q_Tara->IsEmpty() && Q_Tara->FieldByName(QStringLiteral("TIPO_CLASSIFICACAO"))->AsString() == QLatin1String("CCO");
  if (carretilha) {
    p_pesoCarretilha = valor("TARA_CARRETILHA") > 0 ? valor("TARA_CARRETILHA") : carretilhaEmpresa;
    if (valor("UTILIZA_GANCHEIRA") == 1) {
      const double ganchEmpresa =
          Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName(QStringLiteral("TARA_GANCHEIRA"))->AsFloat();
      p_pesoGancheira = valor("TARA_GANCHEIRA") > 0 ? valor("TARA_GANCHEIRA") : ganchEmpresa;
    }
  }
  return double(taraTotal + p_pesoCarretilha + p_pesoGancheira);
}
double TF_Recepcao_Produto_Detalhe::CriarGancheira() {
  const Variant empresa = Lista() ? Lista()->EmpresaSelecionada() : Variant::Null();
  if (v_id_linha_producao == 0)
    v_id_linha_producao = ValorConsulta({QStringLiteral("SELECT MIN(ID_LINHA_PRODUCAO) FROM KESTO_PCP.LINHA_PRODUCAO"
                                                        " WHERE CODIGO_EMPRESA = :EMPRESA AND TIPO_PROCESSO = 'T'")},
                                        {{QStringLiteral("EMPRESA"), empresa}})
                              .AsDouble();
  const double id = ProximoValorSequence(QStringLiteral("KESTO_PCP.SQ_GANCHEIRA"));
  const Variant endereco =
      ValorConsulta({QStringLiteral("SELECT ID_ENDERECO_ALMOXARIFADO FROM KESTO_VEN.V_DESTINO_RECEPCAO_PRODUTO_MAT"
                                    " WHERE ID_DESTINO_RECEPCAO_PRODUTO = :DESTINO")},
                    {{QStringLiteral("DESTINO"), MainTable->FieldByName(QStringLiteral("ID_DESTINO_RECEPCAO_PRODUTO"))->AsVariant()}});
  if (endereco.IsClear()) {
    // Raised inside the recording: shown once its transaction is rolled back.
    MessageDlgAdiada(QStringLiteral("Endereço Almoxarifado não localizado para o Destino Informado!"), TMsgDlgType::mtError);
    Abort();
  }
  const Variant linha = v_id_linha_producao == 0 ? Variant::Null() : Variant(v_id_linha_producao);
  ExecutaComando({QStringLiteral("INSERT INTO KESTO_PCP.GANCHEIRA (ID_GANCHEIRA, SEQUENCIAL_PRODUTO, ID_ENDERECO_ALMOXARIFADO,"
                                 " ID_LINHA_PRODUCAO, DATA_CRIACAO, USUARIO_CRIACAO)"
                                 " VALUES (:ID, :PRODUTO, :ENDERECO, :LINHA, :DATA, :USUARIO)")},
                 {{QStringLiteral("ID"), Variant(id)},
                  {QStringLiteral("PRODUTO"), ProdutoDaLeitura(*this)},
                  {QStringLiteral("ENDERECO"), endereco},
                  {QStringLiteral("LINHA"), linha},
                  {QStringLiteral("DATA"), Variant::FromDate(DateOf(RetornaDataServidor()))},
                  {QStringLiteral("USUARIO"), Variant(RetornaUsuarioBanco())}});
  v_id_linha_producao = 0;
  return id;
}
bool TF_Recepcao_Produto_Detalhe::UsaQuantidadeGancheira() {
  const QString forma = CampoCabecalho(*this, "Forma Entrada");
  return CampoCabecalho(*this, "Tipo Recepção") == QLatin1String("C") &&
         (forma == QLatin1String("B") || forma == QLatin1String("M")) && cbGancheira->Checked() &&
         cbImprimeEtq->Checked() && vUtilizaGancheira;
}
void TF_Recepcao_Produto_Detalhe::SpinGancheiraExit(TObject*) {}
void TF_Recepcao_Produto_Detalhe::exibirMensagemPesagemRealizada() {
  pnlPesagemConfirmada->SetBounds((GroupBoxPesagem->Width() - pnlPesagemConfirmada->Width()) / 2,
                                  (GroupBoxPesagem->Height() - pnlPesagemConfirmada->Height()) / 2,
                                  pnlPesagemConfirmada->Width(), pnlPesagemConfirmada->Height());
  if (CampoCabecalho(*this, "Forma Entrada") == QLatin1String("B")) pnlPesagemConfirmada->SetVisible(true);
}
