// Closing a reception, and undoing a closing, from the list's close button.
//
// The stamp goes through the header dataset's cached update: the post only
// validates it (MainTableBeforePost) and keeps it on the client, then the
// outside ERP is told, then the webhook API, and only then is the update
// applied and committed. So a header the validation refuses is never
// announced, and no write of this connection stays open while the webhook's
// own connection writes its log. Any failure after the post takes the
// pending change back, so no later save can write the stamp without the
// notifications that belong to it.
//
// Other stations may close the same header or record boxes into it
// meanwhile. Right before the outside ERP is told, the stored stamp is read
// again: a header closed elsewhere ends the closing with one message and no
// notice. The update, with the closing of the open pallets the person agreed
// to, is then applied under the closing's lock
// (TravaEncerramento: on a server the box table in SHARE mode, which waits
// for the recordings under way and holds off new ones, then the header's row;
// on the file the one writer lock) and only while the stamp is
// still empty and the reception holds the boxes its history was built from;
// otherwise nothing is written and the person is told why. The notices sent
// before such a late refusal are not taken back: a header closed elsewhere
// was announced by that station as well, and a reception that took boxes
// meanwhile is closed again, which announces it with all its boxes.

#include "framework/FormularioTemporario.h"
#include "framework/U_KESTO.h"
#include "integration/IntegracaoProtheus.h"
#include "integration/WebhooksApiRecebimentoProdutos.h"
#include "platform/data/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "reception/GravacaoRecepcaoComum.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/U_Recepcao_Produto.h"
#include "reception/U_Recepcao_Produto_Inconsistencias.h"
#include "reception/sql/TextosLista.h"

namespace recepcao_encerramento {

const QString kOperacaoEncerrar = QStringLiteral("ENCERRAR");
const QString kOperacaoDesfaz = QStringLiteral("DESFAZ");

// The documents whose receptions keep an inconsistency history: invoices and
// shipping lists.
bool DocumentoComHistorico(const QString& tipoDocumento) {
  const QString d = tipoDocumento.left(1);
  return d == QLatin1String("N") || d == QLatin1String("R");
}

const char* const kEncerradaOutraEstacao = "Recepção já encerrada por outra estação!";

// The reception's boxes as they stand: how many, and the sum and the highest
// of their identifiers, so a box recorded or taken out since shows.
QString CaixasDaRecepcao(const Variant& idRecepcao) {
  return recepcao_produto::ValorConsulta(recepcao_sql::kCaixasDaRecepcao.Linhas(),
                       {{QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao}})
      .AsString();
}

// Whether the header's closing stamp is stored (another station closed it).
bool EncerradaNoBanco(const Variant& idRecepcao) {
  return !recepcao_produto::ValorConsulta(recepcao_sql::kDataEncerramento.Linhas(),
                        {{QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao}})
              .IsNull();
}

}  // namespace recepcao_encerramento

using namespace recepcao_encerramento;
using namespace recepcao_produto;

void TF_Recepcao_Produto::B_EncerraClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  if (MainTable->FieldByName(QStringLiteral("Data Encerramento"))->IsNull())
    Encerra();
  else
    DesfazEncerramento();
}

void TF_Recepcao_Produto::Encerra() {
  const double id = MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat();
  if (!Confirma(QStringLiteral("Confirma encerramento ?"))) return;
  if (FSequencialNotaEntrada != 0) VerificaDivergenciaNotaEntrada(FSequencialNotaEntrada);
  // The pallets are closed with the stamp, in its transaction: a closing
  // refused on the way leaves them open.
  std::vector<Variant> pallets;
  if (!EncerraPalletsAbertos(id, pallets)) return;
  // The boxes the history is built from; the stamp is applied only while the
  // reception still holds these.
  const QString caixas = CaixasDaRecepcao(Variant(id));
  if (!VerificaSeExisteJustificativa(id)) {
    FormularioTemporario<TF_Recepcao_Produto_Inconsistencias> f(TForm::Create<TF_Recepcao_Produto_Inconsistencias>(this));
    f->ShowModal();
  }
  if (!PermiteEncerrar(id, kOperacaoEncerrar)) return;
  VerificaEtiquetasIncompletas(id);
  GravaEncerramento(true, caixas, pallets);
}

void TF_Recepcao_Produto::DesfazEncerramento() {
  const double id = MainTable->FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO"))->AsFloat();
  if (!Confirma(QStringLiteral("Confirma desfazer encerramento ?"))) return;
  if (MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsString().left(1) == QLatin1String("N")) {
    // The entry invoice closed on its side keeps the reception closed.
    TQuery q;
    AbreConsulta(q, recepcao_sql::kNotaEntradaDoEncerramento.Linhas(),
                 {{QStringLiteral("NOTA_ENTRADA"), MainTable->FieldByName(QStringLiteral("Número Nota Entrada"))->Value()},
                  {QStringLiteral("SERIE"), MainTable->FieldByName(QStringLiteral("Série"))->Value()},
                  {QStringLiteral("CODIGO_ENTIDADE"), MainTable->FieldByName(QStringLiteral("Código Entidade"))->Value()},
                  {QStringLiteral("CODIGO_EMPRESA"), MainTable->FieldByName(QStringLiteral("Código Empresa"))->Value()}});
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("F") &&
          q.FieldByName(QStringLiteral("RECEPCAO_FISICA"))->AsString() == QLatin1String("O")) {
        MensagemAviso(QStringLiteral("Não é possível desfazer o Encerramento, pois a Nota de Entrada já esta Fechada!"));
        Abort();
      }
  }
  if (!PermiteEncerrar(id, kOperacaoDesfaz)) return;
  GravaEncerramento(false);
}

void TF_Recepcao_Produto::GravaEncerramento(bool encerrar, const QString& caixas, const std::vector<Variant>& pallets) {
  auto campo = [this](const char* nome) { return MainTable->FieldByName(QString::fromUtf8(nome)); };
  const Variant id = campo("ID_RECEPCAO_PRODUTO")->Value();
  const QString chave = campo("ID_RECEPCAO_PRODUTO")->AsString();

  // The stamp, validated and kept on the client.
  MainTable->Edit();
  try {
    const TDateTime agora = RetornaDataServidor();
    const QString usuario = RetornaUsuarioBanco();
    if (encerrar) {
      campo("Data Encerramento")->SetAsDateTime(agora);
      campo("USUARIO_ENCERRAMENTO")->SetAsString(usuario);
      campo("DATA_DESFAZ_ENCERRAMENTO")->Clear();
      campo("USUARIO_DESFAZ_ENCERRAMENTO")->Clear();
    } else {
      campo("Data Encerramento")->Clear();
      campo("USUARIO_ENCERRAMENTO")->Clear();
      campo("DATA_DESFAZ_ENCERRAMENTO")->SetAsDateTime(agora);
      campo("USUARIO_DESFAZ_ENCERRAMENTO")->SetAsString(usuario);
      campo("IMPRESSO")->SetAsInteger(0);
    }
    MainTable->Post();
  } catch (...) {
    MainTable->Cancel();
    throw;
  }

  // A header closed meanwhile at another station: nobody is told again.
  const auto recusa = [&](const QString& texto) {
    MainTable->CancelUpdates();
    MensagemAviso(texto);
    try {
      ReabreLista(id);
    } catch (...) {
      // The refusal is told already; a list that cannot be reopened only shows the header as it was.
    }
    Abort();
  };
  if (encerrar && EncerradaNoBanco(id)) recusa(QString::fromUtf8(kEncerradaOutraEstacao));

  // The outside ERP and the webhook API; the hook has told the person why it
  // refused.
  try {
    if (ExisteIntegracaoProtheus() && !ExecutaIntegracaoProtheus(riRECEPCAOPRODUTO, chave, encerrar ? 0 : 2)) Abort();
    try {
      EnviaWebhookRecepcao(chave, encerrar ? QStringLiteral("I") : QStringLiteral("D"));
    } catch (const EAbort&) {
      throw;
    } catch (const Exception& e) {
      MensagemErro(e.Message());
      Abort();
    }
  } catch (...) {
    MainTable->CancelUpdates();
    throw;
  }

  // A closing applies its stamp under the write lock, and only while the
  // header is still open and holds the boxes its history and its notices were
  // made from; otherwise nothing is written and the person is told why.
  TDatabaseRef db = MainTable->Database();
  QString recusada;
  try {
    if (encerrar && !db->InTransaction()) db->StartTransaction();
    if (encerrar && !TravaEncerramento(id.AsDouble()))
      recusada = QString::fromUtf8(kEncerradaOutraEstacao);
    else if (encerrar && CaixasDaRecepcao(id) != caixas)
      recusada = QStringLiteral("Caixas foram recebidas durante o encerramento.\rEncerre a recepção novamente.");
    if (recusada.isEmpty()) {
      // No box came since the question, so these are still the reception's
      // open pallets; a pallet closed meanwhile stays as it is.
      for (const Variant& pallet : pallets)
        ExecutaComando(recepcao_sql::kEncerraPallet.Linhas(), {{QStringLiteral("ID_PALLET"), pallet}});
      db->ApplyUpdates({MainTable});
    }
    if (encerrar && db->InTransaction()) recusada.isEmpty() ? db->Commit() : db->Rollback();
  } catch (const Exception& e) {
    if (encerrar) db->RollbackAfterFailure("quorvane: the closing's transaction could not be rolled back after its failure");
    MainTable->CancelUpdates();
    if (encerrar) MensagemErro(e.Message());
    throw;
  }
  if (!recusada.isEmpty()) recusa(recusada);
  MainTableAfterScroll(*MainTable);

  // The list as the database now holds it, on the same header; a failure
  // here changes nothing of what was done.
  try {
    ReabreLista(id);
  } catch (...) {
    // The closing is committed: a list that cannot be reopened changes nothing of it.
  }
}

void TF_Recepcao_Produto::VerificaDivergenciaNotaEntrada(double sequencialNotaEntrada) {
  TQuery q;
  AbreConsulta(q, recepcao_sql::kDivergenciaNotaEntrada.Linhas(),
      {{QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), sequencialNotaEntrada}});
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName(QStringLiteral("DIFERENCA_PESO"))->AsFloat() != 0 ||
        q.FieldByName(QStringLiteral("DIFERENCA_QTDE"))->AsFloat() != 0) {
      MensagemAviso(QStringLiteral("A Nota Entrada está divergente com esta Recepção Física! Verifique!"));
      Abort();
    }
  }
}

bool TF_Recepcao_Produto::EncerraPalletsAbertos(double idRecepcao, std::vector<Variant>& ids) {
  // One entry per pallet and product: a pallet holding two products of the
  // reception is named twice.
  TQuery q;
  AbreConsulta(q, recepcao_sql::kPalletsAbertos.Linhas(),
               {{QStringLiteral("ID_RECEPCAO_PRODUTO"), idRecepcao}});
  ids.clear();
  if (q.IsEmpty()) return true;
  QStringList pallets;
  for (q.First(); !q.Eof(); q.Next()) {
    TField* pallet = q.FieldByName(QStringLiteral("ID_PALLET"));
    pallets << pallet->AsString();
    ids.push_back(pallet->Value());
  }
  if (!Confirma(QStringLiteral("Antes de Encerrar a Recepção é necessário Encerrar os seguintes Pallets: ") +
                pallets.join(QStringLiteral(", ")) + QStringLiteral(".") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Deseja encerrá-los agora ?")))
    return false;
  return true;
}

int TF_Recepcao_Produto::QuantidadeNaoJustificada(double v_id_recepcao) {
  Q_VerificaJustificativa->Close();
  Q_VerificaJustificativa->ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(v_id_recepcao);
  Q_VerificaJustificativa->Open();
  return Q_VerificaJustificativa->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger();
}

bool TF_Recepcao_Produto::PermiteEncerrar(double v_id_recepcao, const QString& v_operacao) {
  if (!DocumentoComHistorico(MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsString()) ||
      v_operacao != kOperacaoEncerrar)
    return true;
  return QuantidadeNaoJustificada(v_id_recepcao) == 0;
}

bool TF_Recepcao_Produto::VerificaSeExisteJustificativa(double v_id_recepcao) {
  if (!DocumentoComHistorico(MainTable->FieldByName(QStringLiteral("TIPO_DOCUMENTO"))->AsString())) return true;
  ExecutaComando(recepcao_sql::kGeraHistorico.Linhas(),
      {{QStringLiteral("p_id_recepcao_produto"), v_id_recepcao}});
  return QuantidadeNaoJustificada(v_id_recepcao) == 0;
}

void TF_Recepcao_Produto::VerificaEtiquetasIncompletas(double v_id_recepcao) {
  const Variant incompletas = ValorConsulta(recepcao_sql::kEtiquetasIncompletas.Linhas(),
      {{QStringLiteral("ID_RECEPCAO_PRODUTO"), v_id_recepcao}});
  if (incompletas.AsDouble() > 0) {
    MensagemAviso(
        QStringLiteral("Operação não permitida! Existem existe(m) etiqueta(s) incompleta(s) para esta Recepção. Verifique!"));
    Abort();
  }
}

void TF_Recepcao_Produto::EnviaWebhookRecepcao(const QString& v_id_recepcao, const QString& v_operacao) {
  if (!RecursoIntegracaoHabilitado(QStringLiteral("QuorvaneWebhooks"), QStringLiteral("RecebimentoProdutos"))) return;
  try {
    TRecebimentoProdutos recebimento;
    const QString resultado =
        recebimento.Post_RecebimentoProdutos(v_id_recepcao, QStringLiteral("N"), v_operacao, QStringLiteral("N"));
    if (resultado != QLatin1String("OK")) throw Exception(resultado);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    throw Exception(QStringLiteral("Erro ao comunicar com o WebHooks ") + QChar(u'\r') + e.Message());
  }
}
