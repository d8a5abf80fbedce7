#pragma once
// The integration registry (KESTO_MAT.INTEGRACAO_API and INTEGRACAO_RECURSO)
// and the outside-ERP hook: when an outside ERP (an API whose name contains
// "PROTHEUS") is registered, each document created, changed or deleted here is
// handed to the stored procedure the registry names for its resource, inside
// the ERP database, on "Data_Base" and in the caller's transaction.
//
// The registry is read anew on every call; nothing is cached.

#include <QString>

// The hook's resources, in the registry's order. The registry's NOME_RECURSO is
// the value's name without its "ri" prefix.
enum TRecursoIntegracaoProtheus {
  riGRUPO,
  riFAMILIA,
  riPRODUTO,
  riRECEBIMENTOANIMAIS,
  riACERTOPECUARISTA,
  riABATE,
  riQUARTEIO,
  riDESOSSA,
  riRECLASSIFICACAO,
  riREPROCESSO,
  riINVENTARIO,
  riROMANEIOEXPEDICAO,
  riDEVOLUCAOFISICA,
  riRECEPCAOPRODUTO,
};

// "RECEPCAOPRODUTO" for riRECEPCAOPRODUTO; empty for a value outside the list.
QString NomeRecursoIntegracao(TRecursoIntegracaoProtheus recurso);

// Whether an API whose upper-case name contains "PROTHEUS" and whose URL is set
// is registered.
bool ExisteIntegracaoProtheus();

// Calls the resource's registered procedure with the key and the operation
// letter (0 "I", 1 "U", 2 "D", any other value an empty text) and, for
// riRECLASSIFICACAO only, Complemento. Never raises: every failure (resource
// not registered, a registry entry that is no plain routine name, the
// procedure failing) is shown as an information message and answers false.
bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus Recurso, const QString& Chave, int Operacao,
                               const QString& Complemento = QString());

// Whether an API whose upper-case name contains the upper-case NomeApi and
// whose URL is set owns a resource named NomeRecurso (compared in upper case).
bool RecursoIntegracaoHabilitado(const QString& NomeApi, const QString& NomeRecurso);
// The same check on another database than "Data_Base" (the webhook's own
// connection).
bool RecursoIntegracaoHabilitadoEm(const QString& databaseName, const QString& NomeApi, const QString& NomeRecurso);

// The registry names the routine to call; only a plain name, schema-qualified
// ("SCHEMA.ROUTINE" or "SCHEMA.PACKAGE.ROUTINE", unquoted identifiers), may
// become part of the block, so no registry row can change what the block does.
bool NomeRotinaIntegracaoValido(const QString& nome);
// A text as an SQL literal: quoted, every single quote inside doubled.
QString LiteralTextoSql(const QString& texto);
