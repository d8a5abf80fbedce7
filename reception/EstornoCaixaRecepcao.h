#pragma once
// Taking one received box out of a reception: the pallet check with its
// reopening question, and the anonymous block that removes the box. The
// reversal form and the received-items sub-form both take boxes out this way.

#include <QHash>
#include <QStringList>
#include <functional>

#include "platform/rtl/Variant.h"

namespace recepcao_produto {

// What the pallet rule says of taking the box (its
// KESTO_VEN.ITEM_RECEPCAO_PRODUTO id) out; it reads only. A box without a
// pallet, or on an open pallet ("I"), may go (Livre). A box on a closed pallet
// ("C") with no later open pallet of the same product, origin "R", return lot
// and reception may go once the pallet is reopened (Reabrir). Otherwise it
// stays (Recusa), and `posterior` names the later pallet ("0" when none).
struct RegraPalletEstorno {
  enum Caso { Livre, Reabrir, Recusa };
  Caso caso = Livre;
  Variant idPallet;
  QString posterior;
};
RegraPalletEstorno LeRegraPalletEstorno(double idItemRecepcaoProduto);

// The pallet rule of every box of a hook rack, read in one query. Within the
// transaction that takes the rack out, once it holds the write lock, no other
// station changes a pallet and removing a box changes none; only a pallet
// reopened by the confirmation itself does, so after a reopening (Esquece)
// each box is read on its own again. A box the rack did not hold is read on
// its own too.
class RegrasPalletGancheira {
 public:
  void Le(const Variant& idGancheira);
  bool Lidas() const { return lidas_; }
  RegraPalletEstorno Regra(double idItemRecepcaoProduto) const;
  void Esquece();

 private:
  bool lidas_ = false;
  QHash<qint64, RegraPalletEstorno> regras_;
};

// The reopening question (Yes/No) for the pallet.
bool PerguntaReabrirPallet(const Variant& idPallet);

// The pallet rule applied: Livre goes; Reabrir reopens the pallet at once
// when `reabrir` agrees (without one, the person is asked); otherwise the
// error dialog names the later pallet and the answer is false: the box stays.
// `reabrir` lets a caller ask before its transaction opens and answer here.
bool VerificaPalletEstorno(double idItemRecepcaoProduto, const std::function<bool(const Variant&)>& reabrir = {});
// The same for a rule already read.
bool VerificaPalletEstorno(const RegraPalletEstorno& regra, const std::function<bool(const Variant&)>& reabrir = {});

// Runs what takes one box out (its pallet's reopening, its block) as one unit
// of the open transaction: a savepoint is set first, and a failure rolls back
// to it, so the box, its pallet, rack, lot and tag stay as they were and the
// transaction's earlier work stays too; the failure is raised again. When
// even the rollback to the savepoint fails, a std::runtime_error (no
// Exception) is raised, so that no caller goes on to commit half a box.
void EstornaComoUnidade(const std::function<void()>& remocao);

// The block that takes the box out, marked "/*PRG #316*/", with the
// parameter ID_ITEM_RECEPCAO_PRODUTO: for an export reception ("X") the order
// lot that shipped the box goes and its order item's totals are refreshed;
// the first RFID tag bound to a lot entry of the box is freed; the box row
// goes. It belongs to the caller's transaction. With `gancheira` the block
// also takes ID_GANCHEIRA and, once that hook rack holds no box any more,
// stamps it as dismantled by the connected user today (0 stamps nothing): a
// rack whose box failed to go is not dismantled.
QStringList SqlEstornaCaixa(bool gancheira = false);

}  // namespace recepcao_produto
