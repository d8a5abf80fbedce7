/*
 * Decides whether a box label may be reversed given the state of its pallet, and keeps a failed
 * removal from leaving partial work behind. A query row becomes a RegraPalletEstorno, read for one
 * item or loaded for a whole gancheira and looked up by item. VerificaPalletEstorno then acts on
 * the rule, by letting the reversal pass, reopening the pallet or refusing with a message.
 * EstornaComoUnidade wraps the removal the caller supplies.
 */
#include "reception/EstornoCaixaRecepcao.h"

#include <stdexcept>

#include "platform/data/DBTables.h"

#include "platform/rtl/SysUtils.h"
#include "reception/MensagensAdiadas.h"
#include "reception/RecepcaoConsultas.h"
#include "reception/RecepcaoDialogos.h"
#include "reception/sql/TextosCaixa.h"

namespace recepcao_produto {

namespace {

// The rule of the current row of a pallet-rule query (recepcao_sql); a row
// without a pallet (outer-joined) is Livre.
RegraPalletEstorno RegraDaLinha(TDataSet& q) {
  RegraPalletEstorno regra;
  if (q.FieldByName(QStringLiteral("ID_PALLET"))->IsNull()) return regra;
  const QString situacao = q.FieldByName(QStringLiteral("SITUACAO"))->AsString();
  // Leaves the pallet number and posterior unset, which the Livre case does not read.
  if (situacao == QLatin1String("I")) return regra;
  TField* posterior = q.FieldByName(QStringLiteral("EXISTE_PALLET_POSTERIOR"));
  regra.idPallet = q.FieldByName(QStringLiteral("ID_PALLET"))->AsVariant();
  regra.posterior = posterior->AsString();
  // Reopening needs both status C and no later pallet; status C with posterior 7 is a refusal that
  // names pallet 7.
  regra.caso = situacao == QLatin1String("C") && posterior->AsFloat() == 0 ? RegraPalletEstorno::Reabrir
                                                                              : RegraPalletEstorno::Recusa;
  return regra;
}

}  // namespace

RegraPalletEstorno LeRegraPalletEstorno(double idItemRecepcaoProduto) {
  TQuery q;
  AbreConsulta(q, recepcao_sql::kRegraPalletDoItem.Linhas(),
               {{QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"), idItemRecepcaoProduto}});
  if (q.IsEmpty()) return {};
  return RegraDaLinha(q);
}

void RegrasPalletGancheira::Le(const Variant& idGancheira) {
  TQuery q;
  // Opened before the map is cleared, so if the query throws, the rules loaded earlier remain.
  AbreConsulta(q, recepcao_sql::kRegraPalletDaGancheira.Linhas(), {{QStringLiteral("ID_GANCHEIRA"), idGancheira}});
  regras_.clear();
  for (q.First(); !q.Eof(); q.Next())
    regras_.insert(qint64(q.FieldByName(QStringLiteral("ID_ITEM_RECEPCAO_PRODUTO"))->AsFloat()), RegraDaLinha(q));
  lidas_ = true;
}

// An item missing from the loaded map is not assumed free; its rule is read from the database.
// Loaded rules do not follow changes made after Le().
RegraPalletEstorno RegrasPalletGancheira::Regra(double idItemRecepcaoProduto) const {
  if (lidas_) {
    const auto it = regras_.constFind(qint64(idItemRecepcaoProduto));
    if (it != regras_.constEnd()) return it.value();
  }
  return LeRegraPalletEstorno(idItemRecepcaoProduto);
}

void RegrasPalletGancheira::Esquece() {
  regras_.clear();
  lidas_ = false;
}

bool PerguntaReabrirPallet(const Variant& idPallet) {
  return Confirma(QStringLiteral("Atenção! Esta operação irá reabrir o Pallet (") + idPallet.AsString() +
                  QStringLiteral("). Deseja reabrir ?"));
}

bool VerificaPalletEstorno(double idItemRecepcaoProduto, const std::function<bool(const Variant&)>& reabrir) {
  return VerificaPalletEstorno(LeRegraPalletEstorno(idItemRecepcaoProduto), reabrir);
}

bool VerificaPalletEstorno(const RegraPalletEstorno& regra, const std::function<bool(const Variant&)>& reabrir) {
  if (regra.caso == RegraPalletEstorno::Livre) return true;
  // The callback replaces only the question; the reopening command below runs here in either case.
  if (regra.caso == RegraPalletEstorno::Reabrir &&
      (reabrir ? reabrir(regra.idPallet) : PerguntaReabrirPallet(regra.idPallet))) {
    ExecutaComando(recepcao_sql::kReabrePallet.Linhas(), {{QStringLiteral("ID_PALLET"), regra.idPallet}});
    return true;
  }
  // Inside a caller's transaction the refusal waits until it has ended.
  MessageDlgAdiada(QStringLiteral("Atenção! Não é possível estornar esta etiqueta pois já existe o Pallet (") +
                       regra.posterior + QStringLiteral(") iniciado. Encerre ou Estorne o mesmo para prosseguir!"),
                   TMsgDlgType::mtError);
  return false;
}

void EstornaComoUnidade(const std::function<void()>& remocao) {
  // Stays outside the try, because if the mark itself fails there is nothing to go back to.
  ExecutaComando(recepcao_sql::kMarcaEstorno.Linhas(), {});
  try {
    remocao();
  } catch (...) {
    try {
      ExecutaComando(recepcao_sql::kVoltaEstorno.Linhas(), {});
    } catch (const std::exception& e) {
      // A failed return replaces the removal's own error, as the partial work may still be in
      // place. It arrives as a plain runtime_error, so handlers for the original type do not catch
      // it.
      throw std::runtime_error(e.what());
    }
    // Rethrows the removal's exception with its type intact once its work has been taken back.
    throw;
  }
}

// Only returns the statement's lines; running them is left to the caller.
QStringList SqlEstornaCaixa(bool gancheira) {
  return (gancheira ? recepcao_sql::kEstornaCaixaDaGancheira : recepcao_sql::kEstornaCaixa).Linhas();
}

}  // namespace recepcao_produto
