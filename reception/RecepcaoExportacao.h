#pragma once
// The export reception's own statement, shared by the detail form and its
// measurements.

#include <QStringList>

// One row (1) while a box of the local export order (:SEQUENCIAL_PEDIDO) has
// no box row in a reception of that same order; none when every order-lot box
// is received.
QStringList SqlCaixasPedidoNaoRecebidas();
