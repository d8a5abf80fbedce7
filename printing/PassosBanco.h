#pragma once
// The print routines' own statements on "Data_Base": each is created for its
// step, run and freed when the step ends, also when it fails. A database
// error goes on to the routine's caller; the steps start no transaction and
// commit nothing.

#include <QString>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

struct TextoSql;
class TF_CertificadoInspecao;
class TQuery;
class TRadioGroup;

namespace impressao {

// "G" for the transit guide (item 0 of the document-kind choice), else "C"
// (a certificate, also with nothing chosen).
QString TipoDocumento(const TRadioGroup& escolha);

// The edible answer (COMESTIVEL of the first row the database returns) for
// the order, or, with no invoiced product, "Não há produtos para imprimir!"
// as an error box and the silent abort.
double ComestivelPorPedido(const TextoSql& sql, const Variant& pedido);
// The same over key list 0, read as an integer.
int ComestivelListaChaves(const TextoSql& sql);

// Writes the document's kind and number onto the inbound lots of one order
// item (the S.I.F. of the order's company only).
void MarcaLotesPorLinha(const TextoSql& sql, const Variant& pedido, const Variant& produto, const QString& tipo,
                        int numero);
// The same for every order in key list 0.
void MarcaLotesPorDocumento(const TextoSql& sql, const QString& tipo, int numero);

// Key list 0 := the SEQUENCIAL_PEDIDO of each row selected in DBGrid2, as a
// floating value; Q_Pedidos goes back to the row it stood on.
void ListaChavesDaGrade(TF_CertificadoInspecao& form);
// The report query closed, its SQL replaced by the statement's lines, opened.
void InstalaRelatorio(TQuery& relatorio, const TextoSql& sql);
// The same as a layout's preparing step: .relatorio = Instala<kRelatorioX>.
template <const TextoSql& sql>
void Instala(TQuery& relatorio) {
  InstalaRelatorio(relatorio, sql);
}

// The legal name of company 3 ("" without the company).
QString RazaoSocialEmpresa3();

// The company's billing date as the server computes it. With no row, a Null
// date or any failure (logged, never shown): today.
TDateTime DataFaturamento(const Variant& codigoEmpresa);

}  // namespace impressao
