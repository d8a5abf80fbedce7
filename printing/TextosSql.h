#pragma once
// Every statement the print routines send, as whole literal lines, program
// numbers included (framework/TextoSql.h says how they are written).

#include "framework/TextoSql.h"

namespace impressao {

// Edible check by the order of the report's current row (:SEQUENCIAL_PEDIDO).
extern const TextoSql kComestivelPorPedido;
// The same with the program number of the Brensol Arvik guide.
extern const TextoSql kComestivelPorPedido8273;
// Edible check over key list 0, of the Zelkora certificate.
extern const TextoSql kComestivelListaZelkora;
// The same with the program numbers of the Zelkora guide and the Hexford and
// WQX Alimentos certificates.
extern const TextoSql kComestivelListaGuiaZelkora;
extern const TextoSql kComestivelListaHexford;
extern const TextoSql kComestivelListaWQX;
// Marking of one order item's lots (:SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO,
// :TIPO_DOCUMENTO, :NUMERO_DOCUMENTO), of the Brensol certificates.
extern const TextoSql kMarcacaoPorLinhaBrensol;
// The same without a program number (the Velmorad, Brensol and Brensol
// Olvarine guides), and with the program numbers of the Brensol Arvik
// certificate, the Drovik and Pellori certificates and the Brensol Arvik guide.
extern const TextoSql kMarcacaoPorLinha;
extern const TextoSql kMarcacaoPorLinhaBrensolArvik;
extern const TextoSql kMarcacaoPorLinhaDrovik;
extern const TextoSql kMarcacaoPorLinhaPellori;
extern const TextoSql kMarcacaoPorLinhaGuiaBrensolArvik;
// Marking of the lots of every order in key list 0 (:TIPO_DOCUMENTO, :NUMERO_DOCUMENTO).
extern const TextoSql kMarcacaoPorDocumento;
// The same with the program number of the Quintoro and Mervanu certificates.
extern const TextoSql kMarcacaoPorDocumento6111;
// The legal name of company 3, the sender of its transfers.
extern const TextoSql kRazaoSocialEmpresa3;
// The company's billing date (:CODIGO_EMPRESA), one row, column Data_Faturamento.
extern const TextoSql kDataFaturamento;
// Report queries the layouts install in Q_Relatorio. One row per invoice and
// product of the orders in key list 0 (invoices "G" or "I"), ordered by invoice
// and product code; the Kravenholt certificate's adds OBSERVACAO_CERTIFICADO and
// the invoice's row count QTDE_ITEM_NOTA.
extern const TextoSql kRelatorioPorNota;
extern const TextoSql kRelatorioPorNotaKravenholt;
// One row per order and product, NOTAS the first and last invoice of all rows
// ("13001 a 13002"), ordered by product code: one line of SQL.
extern const TextoSql kRelatorioGuiaTuvenlar;

}  // namespace impressao
