#pragma once
// U_KESTO: the small routines every part of the library uses to talk to the
// ERP database and to handle texts and controls.
//
// Each database routine creates its own query on "Data_Base" (or on the
// database it is given), runs it and frees it; none keeps state between calls,
// so label jobs may call them from their own threads. Database failures reach
// the caller as the database's exception unless a routine says otherwise.

#include <QImage>
#include <QString>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

class TDataSet;
class TQuery;
class QWidget;

// The processes that read labels; the label-read log stores the name as written.
enum class TLogEtiquetaProcesso { EXPEDICAO, RECEPCAO, DEVOLUCAO };
QString LogEtiquetaProcessoNome(TLogEtiquetaProcesso processo);

// The value of `Campo` in the first row of `Tabela` whose `CampoChave` equals
// Valor (bound as text); with a Condicao, only rows that also meet it. Null
// when there is no row. Table, field and condition are the caller's own fixed
// texts, never anything a person typed.
Variant BuscaValorCampo(const QString& Tabela, const QString& Campo, const QString& CampoChave,
                        const QString& Condicao, const Variant& Valor);
// The column `Coluna` of the first row of KESTO.CONFIG_KESTO; Null without a row.
Variant RetornaConfiguracaoSistema(const QString& Coluna);
// The session's current company (an integer Variant; Null when none is set).
Variant RetornaEmpresaAtual();
// The database session's user.
QString RetornaUsuarioBanco();
// "<Todas>" for 0 or less; else the company's name in upper case ("" when unknown).
QString RetornaNomeEmpresa(double CodigoEmpresa);
// The current company's logo; a null image when there is none or it cannot be read.
QImage RetornaLogotipoEmpresa();
// The next value of a sequence. A sequence the database does not know
// (ORA-02289) is "Sequence <name> não existe!"; any other failure (another
// station holding the write lock, no connection) reaches the caller as the
// database raised it.
double ProximoValorSequence(const QString& NomeSequence);
// The text a clerk reads for a database failure: a write that gave up waiting
// for another station's lock (ORA-00054) is "Banco de dados ocupado por outra
// estação (<object>).\rTente novamente.", naming what it waited for; any other
// failure keeps its own message.
QString MensagemFalhaBanco(const QString& Mensagem);
// The Oracle error number a message carries ("ORA-nnnnn: ..."); 0 when none.
int CodigoErroOracle(const QString& Mensagem);
// The server's date and time (SYSDATE).
TDateTime RetornaDataServidor();

// The key list KESTO.CLAUSULA_IN: rows under a key stage a list of values for a
// filter. Neither routine commits: the rows belong to the caller's transaction.
void LimpaClausulaIn(int Chave);
// Small integers, integers, singles, doubles, currency and bytes go to NUMERO,
// dates to DATA, single-byte and Unicode strings to CARACTER; any other kind
// raises "Tipo de dado inválido!" and writes nothing.
void InsereClausulaIn(int Chave, const Variant& Valor);

// The workstation's name in upper case: the terminal client's name
// (environment value "ClientName") unless it is unusable, else the computer
// name (at most 15 characters, as the workstation's network name).
QString RetornaNomeEstacao();
// The same decision from given values (tests, and callers that already hold them).
QString RetornaNomeEstacao(const QString& clientName, const QString& computerName);

// Stamps a label layout as used, on the named database.
void SetarDataUtilizacaoLayout(const QString& DatabaseName, double IdLayoutExp);
// The ATIVA flag of an entity; 0 when there is no such entity.
int EntidadeAtiva(double IdEntidade);
// Writes one label-read log row and commits (the commit also commits any other
// pending work of the connection).
void GravaLogLeituraEtiqueta(const QString& Chave, const QString& CodBar, const QString& Terminal,
                             TLogEtiquetaProcesso Processo);

// Whether the current record really differs from what was read: a modified
// blob, an edited field whose text changed, or a non-null field of a new record.
bool DadosAlterados(TDataSet* Query);
// Walks the container's controls (containers first, recursively): plain and
// data-aware edits become read-only when Habilita is false; other edits,
// buttons, speed buttons, radio groups, check boxes, date edits, lookup combo
// boxes and grids are enabled or disabled. Tool-bar buttons, panels, labels
// and group boxes are left as they are.
void HabilitaComponentes(QWidget* Container, bool Habilita);

// Texto with every occurrence of Antigo (case-sensitive) replaced by Novo; the
// inserted text is not scanned again. An empty Antigo changes nothing.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);
// SubstituiTexto on each line of the query's SQL, each line written back in place.
void SubstituiTextoSQL(TQuery& Query, const QString& Antigo, const QString& Novo);
// The lines of a text, each trimmed, joined by single blanks.
QString JuntaLinhasTexto(const QString& Texto);
// SeVerdadeiro when Condicao converts to true, else SeFalso.
Variant EscolheValor(const Variant& Condicao, const Variant& SeVerdadeiro, const Variant& SeFalso);
// Hexadecimal pairs (high digit first) read as UTF-16 little-endian text:
// length div 4 characters. Decoding stops at the first pair that is not
// hexadecimal; only the whole characters before it are returned.
QString HexParaUnicode(const QString& Hex);
