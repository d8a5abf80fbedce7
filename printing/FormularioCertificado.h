#pragma once
// How the print routines reach the host's certificate form, and the form's
// methods that every routine shares (their definitions live here, with the
// routines; the class is the host's, in platform/host).
//
// A routine reads the form once, at its start, from the address the host
// passed: the address of its variable holding the form as a TForm*. A null
// address, an empty variable or a form of another class is refused with an
// Exception naming the routine, before anything is printed or written.

#include <QString>
#include <memory>

#include "platform/host/CertificadoInspecao.h"

TF_CertificadoInspecao& LeFormularioCertificado(void* formVariable, const char* rotina);
TF_CertificadoInspecaoAvulsa& LeFormularioCertificadoAvulsa(void* formVariable, const char* rotina);

// The text with every carriage return and line feed among its first
// Length(Trim(texto)) characters turned into a blank; its length is kept and
// a break past that length stays. Both forms' RemoveQuebraLinha are this.
QString TrocaQuebrasDeLinha(const QString& texto);

// While the guard lives, VerificaDiversos takes the billing method ("METODO_C"
// or not) read when it was made, instead of asking the database at every
// call: a print run reads it once for its document.
std::shared_ptr<void> FixaMetodoFaturamento();
// The billing method is "METODO_C": the print run's while a guard lives, else
// asked now (a Null value or no configuration row is another method).
bool MetodoFaturamentoC();

class TDataSet;
// Among the rows primeira .. fim - 1 of the report (read in place: the
// report does not move), some CONSIGNATARIO differs from `consignatario` and
// some DESTINO from `destino` (exact texts; Null reads as empty). The
// "DIVERSOS" decision of a whole document and of one invoice's.
bool OutroConsignatarioEOutroDestino(TDataSet& relatorio, int primeira, int fim, const QString& consignatario,
                                     const QString& destino);
