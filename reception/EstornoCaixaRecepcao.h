#pragma once
// Taking one received box out of a reception: the pallet check with its
// reopening question, and the anonymous block that removes the box. The
// reversal form and the received-items sub-form both take boxes out this way.

#include <QStringList>

namespace recepcao_produto {

// The pallet rule for taking the box (its KESTO_VEN.ITEM_RECEPCAO_PRODUTO
// id) out: a box without a pallet, or on an open pallet ("I"), may go. A box
// on a closed pallet ("C") may go when no later open pallet of the same
// product, origin "R", return lot and reception exists and the person agrees
// to reopen it (the pallet is reopened at once). Otherwise the error dialog
// names the later pallet and the answer is false: the box stays.
bool VerificaPalletEstorno(double idItemRecepcaoProduto);

// The block that takes the box out, marked "/*PRG #316*/", with the
// parameter ID_ITEM_RECEPCAO_PRODUTO: for an export reception ("X") the order
// lot that shipped the box goes and its order item's totals are refreshed;
// the first RFID tag bound to a lot entry of the box is freed; the box row
// goes. With `confirma` it ends with COMMIT, so the box is gone for good at
// once; without, it belongs to the caller's transaction. With `gancheira`
// the block also takes ID_GANCHEIRA and stamps that hook rack as dismantled
// by the connected user today (0 stamps nothing).
QStringList SqlEstornaCaixa(bool confirma, bool gancheira = false);

}  // namespace recepcao_produto
