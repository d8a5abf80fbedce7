/*
 * Keeps the forms' tables in step with one active language and hands out translated texts on
 * request. A language change goes from the dispatcher to the Apply of each live table, and from
 * there through ApplyEntry to the components. Two built-in tables back this up: one is searched by
 * Portuguese wording and fills in common form texts, the other is searched by id and can be
 * overridden by a loaded translation file. Language codes double as array positions, code minus 1,
 * so the active code has to stay within 1 to 3.
 */
#include "platform/i18n/Translations.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/rtl/IniFiles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBCtrls.h"

// ---------------------------------------------------------------- dispatcher

TLangDispatcher& TLangDispatcher::Instance() {
  // Allocated once and not deleted, so a table destroyed late in shutdown can still call
  // Unregister on it.
  static TLangDispatcher* d = new TLangDispatcher;
  return *d;
}

// The tables are applied even when the language stays the same, which puts back registered texts
// changed meanwhile; only the signal depends on a real change.
void TLangDispatcher::SetActiveLanguage(int language) {
  // Corrected before it is stored, so 0 or 7 becomes 1. GetText and ApplyEntry index three-element
  // arrays with the code minus 1 and rely on this.
  if (language < langPortuguese || language > langEnglish) language = langPortuguese;
  const bool changed = language != active_;
  active_ = language;
  tables_.erase(std::remove_if(tables_.begin(), tables_.end(), [](const auto& t) { return t.isNull(); }),
                tables_.end());
  // Setting texts may run code that creates or destroys tables, which would invalidate a loop over
  // tables_ itself. The loop walks a copy, and its null check skips a table destroyed on the way.
  const auto tables = tables_;
  for (const auto& t : tables)
    if (t) t->Apply(language);
  if (changed) emit languageChanged(language);
}

QStringList TLangDispatcher::LanguageNames() {
  return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void TLangDispatcher::Register(TLangTable* table) { tables_.emplace_back(table); }

void TLangDispatcher::Unregister(TLangTable* table) {
  // ~TLangTable calls this while its QObject base still exists, so the QPointer still compares
  // equal to the table. Pointers already null are swept out in the same pass.
  tables_.erase(std::remove_if(tables_.begin(), tables_.end(),
                               [table](const auto& t) { return t.isNull() || t.data() == table; }),
                tables_.end());
}

int TLangDispatcher::TableCount() const {
  return int(std::count_if(tables_.begin(), tables_.end(), [](const auto& t) { return !t.isNull(); }));
}

// ---------------------------------------------------------------- tables

TLangTable::TLangTable(QObject* form, const QString& name) : QObject(form), form_(form) {
  // The form is also the QObject parent, so it deletes the table along with itself. With a null
  // form the table has no owner and ApplyEntry does nothing.
  setObjectName(name);
  LangDispatcher().Register(this);
}

TLangTable::~TLangTable() { LangDispatcher().Unregister(this); }

void TLangTable::Add(const QString& component, const QString& property, const QString& pt, const QString& es,
                     const QString& en) {
  // Duplicates are kept: Apply sets entries in the order they were added, so for the same
  // component and property the later text stays visible.
  entries_.push_back({component, property, {pt, es, en}});
  const int lang = LangDispatcher().ActiveLanguage();
  if (lang != langPortuguese) ApplyEntry(entries_.back(), lang);
}

void TLangTable::Add(const QString& component, const QString& property, const QString& pt) {
  // A text FrameworkText does not know fills all three slots with `pt`. The entry still counts for
  // Has, which keeps RegisterCommonTexts from adding another.
  Add(component, property, pt, FrameworkText(pt, langSpanish), FrameworkText(pt, langEnglish));
}

void TLangTable::AddString(const QString& id, const QString& pt, const QString& es, const QString& en) {
  // Adding an id again replaces its texts. Nothing is pushed to components, so a caller that
  // stored a GetText result has to ask again after a switch.
  strings_[id] = {pt, es, en};
}

QString TLangTable::GetText(const QString& id) const {
  const auto it = strings_.find(id);
  if (it == strings_.end()) return id;
  const int lang = LangDispatcher().ActiveLanguage();
  const QString& t = it->second[size_t(lang - 1)];
  return t.isEmpty() ? it->second[0] : t;
}

// The language must be 1 to 3, because ApplyEntry uses it as an index unchecked; SetActiveLanguage
// ensures this for its own calls.
void TLangTable::Apply(int language) {
  for (const auto& e : entries_) ApplyEntry(e, language);
}

bool TLangTable::Has(const QString& component, const QString& property) const {
  // An empty name and the form's object name both mean the form, so an entry added under one is
  // found when asked for under the other.
  const auto self = [this](const QString& c) { return c.isEmpty() || (form_ && c == form_->objectName()); };
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.property == property && (e.component == component || (self(e.component) && self(component)));
  });
}

void RegisterCommonTexts(QObject* form) {
  if (!form) return;
  // Collected before the common table is created. On a second run this list holds the common table
  // of the first, so its texts are not added twice.
  const QList<TLangTable*> own = form->findChildren<TLangTable*>();
  TLangTable* common = nullptr;
  QList<QObject*> objects{form};
  objects += form->findChildren<QObject*>();
  for (QObject* o : objects) {
    // The form goes in under the empty name, which ApplyEntry resolves to the form. Other unnamed
    // objects are passed over, since they could not be found again by name.
    const QString name = o == form ? QString() : o->objectName();
    if (o != form && name.isEmpty()) continue;
    TTextProperties* tp = dynamic_cast<TTextProperties*>(o);
    if (!tp)
      if (auto* w = qobject_cast<QWidget*>(o)) tp = TControl::Of(w);
    if (!tp) continue;
    // What an editor or a field's label shows is data, never a caption (a
    // data-aware check box or radio group keeps a caption of its own).
    const bool data = qobject_cast<QLineEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
                      qobject_cast<QComboBox*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
                      qobject_cast<QTextEdit*>(o) || dynamic_cast<TDBText*>(o);
    for (const QString& property : {QStringLiteral("Caption"), QStringLiteral("Hint")}) {
      if (data && property == QLatin1String("Caption")) continue;
      // Reads what the component holds now, while the lookup needs the Portuguese wording. Texts
      // that a table of the form has already switched are left to that table by the Has check
      // below.
      const QString pt = tp->TextProperty(property);
      if (pt.isEmpty()) continue;
      const QString es = FrameworkText(pt, langSpanish), en = FrameworkText(pt, langEnglish);
      // Either the text is unknown or it needs no switching, such as "Zoom". "Filtro" passes: its
      // Spanish form is the same, but the English one is "Filter".
      if (es == pt && en == pt) continue;
      if (std::any_of(own.begin(), own.end(), [&](TLangTable* t) { return t->Has(name, property); })) continue;
      // Created at the first match, so a form without common texts gets no extra table.
      if (!common) common = new TLangTable(form, QStringLiteral("siLang_TextosComuns"));
      common->Add(name, property, pt, es, en);
    }
  }
}

// Looks the target up at each call instead of keeping pointers, so components may come and go
// between switches. One that is missing is skipped and gets its text at a later Apply, once it
// exists.
void TLangTable::ApplyEntry(const Entry& e, int language) {
  if (!form_) return;
  QObject* target = form_;
  if (!e.component.isEmpty() && e.component != form_->objectName()) {
    target = form_->findChild<QObject*>(e.component);
    if (!target) return;
  }
  QString text = e.texts[size_t(language - 1)];
  // The Portuguese text is written, not just left alone: going from English to Spanish with an
  // empty Spanish text must replace the English wording on screen.
  if (text.isEmpty()) text = e.texts[0];
  // Three ways are tried in turn: the object's own SetTextProperty, that of its widget's TControl,
  // then a plain Qt property. A SetTextProperty that returns false passes the text on.
  if (auto* tp = dynamic_cast<TTextProperties*>(target); tp && tp->SetTextProperty(e.property, text)) return;
  if (auto* w = qobject_cast<QWidget*>(target)) {
    if (TControl* c = TControl::Of(w); c && c->SetTextProperty(e.property, text)) return;
  }
  // For a name the class does not declare, Qt creates a dynamic property, so an unknown property
  // name raises no error here.
  target->setProperty(e.property.toUtf8().constData(), text);
}

// ---------------------------------------------------------------- ui texts

namespace {
// One row layout for both tables: UiText searches by id, FrameworkText by pt. The strings are read
// as UTF-8, so accented texts must be stored that way.
struct UiTextRow {
  const char* id;
  const char* pt;
  const char* es;
  const char* en;
};

// The ui layer's own texts, in Portuguese, Spanish and English.
constexpr UiTextRow kUiTexts[] = {
    {"SMsgDlgWarning", "Aviso", "Advertencia", "Warning"},
    {"SMsgDlgError", "Erro", "Error", "Error"},
    {"SMsgDlgInformation", "Informação", "Información", "Information"},
    {"SMsgDlgConfirm", "Confirmação", "Confirmación", "Confirm"},
    {"SMsgDlgYes", "&Sim", "&Sí", "&Yes"},
    {"SMsgDlgNo", "&Não", "&No", "&No"},
    {"SMsgDlgOK", "OK", "Aceptar", "OK"},
    {"SMsgDlgCancel", "Cancelar", "Cancelar", "Cancel"},
    {"SMsgDlgAbort", "&Abortar", "&Anular", "&Abort"},
    {"SMsgDlgRetry", "&Repetir", "&Reintentar", "&Retry"},
    {"SMsgDlgIgnore", "&Ignorar", "&Ignorar", "&Ignore"},
    {"SMsgDlgAll", "&Todos", "&Todos", "&All"},
    {"SMsgDlgNoToAll", "N&ão para todos", "N&o a todos", "N&o to All"},
    {"SMsgDlgYesToAll", "Sim para &todos", "Sí a &todos", "Yes to &All"},
    {"SMsgDlgHelp", "&Ajuda", "Ay&uda", "&Help"},
    {"SMsgDlgClose", "&Fechar", "&Cerrar", "&Close"},
    {"SCannotFocus", "Não é possível dar o foco a uma janela desabilitada ou invisível",
     "No se puede dar el foco a una ventana deshabilitada o invisible", "Cannot focus a disabled or invisible window"},
    {"SOutOfRange", "O valor deve estar entre %1 e %2", "El valor debe estar entre %1 y %2",
     "Value must be between %1 and %2"},
    {"SCannotShowModal", "Não é possível tornar modal uma janela visível",
     "No se puede hacer modal una ventana visible", "Cannot make a visible window modal"},
    {"SOpenDialogTitle", "Abrir", "Abrir", "Open"},
    {"SSaveDialogTitle", "Salvar como", "Guardar como", "Save As"},
    {"SPrintDialogTitle", "Imprimir", "Imprimir", "Print"},
    {"SDeleteRecordQuestion", "Excluir registro?", "¿Borrar el registro?", "Delete record?"},
    {"SFirstRecord", "Primeiro registro", "Primer registro", "First record"},
    {"SPriorRecord", "Registro anterior", "Registro anterior", "Prior record"},
    {"SNextRecord", "Próximo registro", "Registro siguiente", "Next record"},
    {"SLastRecord", "Último registro", "Último registro", "Last record"},
    {"SInsertRecord", "Inserir registro", "Insertar registro", "Insert record"},
    {"SDeleteRecord", "Excluir registro", "Borrar registro", "Delete record"},
    {"SEditRecord", "Editar registro", "Editar registro", "Edit record"},
    {"SPostEdit", "Gravar alterações", "Guardar cambios", "Post edit"},
    {"SCancelEdit", "Cancelar alterações", "Cancelar cambios", "Cancel edit"},
    {"SRefreshRecord", "Atualizar dados", "Actualizar datos", "Refresh data"},
    {"SGridSum", "Soma", "Suma", "Sum"},
    {"SGridCount", "Contagem", "Cuenta", "Count"},
    {"SGridAverage", "Média", "Promedio", "Average"},
    {"SGridNoData", "<Sem dados para exibir>", "<No hay datos para mostrar>", "<No data to display>"},
    {"SUnknownError", "Erro desconhecido", "Error desconocido", "Unknown error"},
};
}  // namespace

namespace {
// The framework forms' common texts: Portuguese, Spanish, English.
constexpr UiTextRow kFrameworkTexts[] = {
    {"", "&Sair", "&Salir", "&Exit"},
    {"", "Sair", "Salir", "Exit"},
    {"", "Fechar a tela", "Cerrar la pantalla", "Close the screen"},
    {"", "Fechar a janela", "Cerrar la ventana", "Close the window"},
    {"", "Fechar", "Cerrar", "Close"},
    {"", "&Localizar", "&Buscar", "&Find"},
    {"", "&Localiza", "&Busca", "&Find"},
    {"", "Localizar", "Buscar", "Find"},
    {"", "Localiza", "Busca", "Find"},
    {"", "Localiza um registro", "Busca un registro", "Find a record"},
    {"", "&Detalhes", "&Detalles", "&Details"},
    {"", "Exibir detalhes do item selecionado", "Mostrar detalles del ítem seleccionado",
     "Show details of the selected item"},
    {"", "&Imprime", "&Imprime", "&Print"},
    {"", "Imprime", "Imprime", "Print"},
    {"", "Imprimir os dados da consulta", "Imprimir los datos de la consulta", "Print the query data"},
    {"", "&Gráfico", "&Gráfico", "&Chart"},
    {"", "Exibir o gráfico da consulta", "Mostrar el gráfico de la consulta", "Show the query chart"},
    {"", "&OK", "&Aceptar", "&OK"},
    {"", "&Ok", "&Aceptar", "&OK"},
    {"", "Ok", "Aceptar", "OK"},
    {"", "OK", "Aceptar", "OK"},
    {"", "&Cancela", "&Cancela", "&Cancel"},
    {"", "Cancela", "Cancela", "Cancel"},
    {"", "&Cancel", "&Cancelar", "&Cancel"},
    {"", "&Novo", "&Nuevo", "&New"},
    {"", "Gravar e inserir um registro", "Grabar e insertar un registro", "Save and insert a record"},
    {"", "&Grava", "&Graba", "&Save"},
    {"", "Gravar e fechar a tela", "Grabar y cerrar la pantalla", "Save and close the screen"},
    {"", "&Adiciona", "&Agrega", "&Add"},
    {"", "&Modifica", "&Modifica", "&Modify"},
    {"", "&Exclui", "&Borra", "&Delete"},
    {"", "&Altera", "&Altera", "&Change"},
    {"", "Cria um novo registro", "Crea un nuevo registro", "Create a new record"},
    {"", "Altera o registro corrente", "Modifica el registro actual", "Change the current record"},
    {"", "Exclui o registro corrente", "Borra el registro actual", "Delete the current record"},
    {"", "&Pesquisa", "&Búsqueda", "&Search"},
    {"", "&Pesquisar", "&Buscar", "&Search"},
    {"", "&Filtro", "&Filtro", "&Filter"},
    {"", "Filtra os dados", "Filtra los datos", "Filter the data"},
    {"", "Imprime relatório de conferência", "Imprime informe de conferencia", "Print the check report"},
    {"", "&Visualiza", "&Visualiza", "&Preview"},
    {"", "Exibir o relatório em vídeo", "Mostrar el informe en pantalla", "Show the report on screen"},
    {"", "Imprimir o relatório", "Imprimir el informe", "Print the report"},
    {"", "E&xportar", "E&xportar", "E&xport"},
    {"", "Exportar", "Exportar", "Export"},
    {"", "&Envia", "&Envía", "&Send"},
    {"", "Enviar E-mail", "Enviar correo", "Send e-mail"},
    {"", "&Salvar", "&Guardar", "&Save"},
    {"", "Salvar", "Guardar", "Save"},
    {"", "<Inserir um Título>", "<Insertar un título>", "<Insert a title>"},
    {"", "Relatorio", "Informe", "Report"},
    {"", "Visualização", "Vista previa", "Preview"},
    {"", "Filtro", "Filtro", "Filter"},
    {"", "Pesquisa ", "Búsqueda ", "Search "},
    {"", "Mensagem", "Mensaje", "Message"},
    {"", "Caminho", "Ruta", "Path"},
    {"", "Formato", "Formato", "Format"},
    {"", "Usuário", "Usuario", "User"},
    {"", "Senha", "Contraseña", "Password"},
    {"", "Digite o nome e a Senha do Usuário", "Escriba el nombre y la contraseña del usuario",
     "Type the user's name and password"},
    {"", "Critério de Seleção", "Criterio de selección", "Selection criteria"},
    {"", "Campo", "Campo", "Field"},
    {"", "Operador", "Operador", "Operator"},
    {"", "Valor", "Valor", "Value"},
    {"", "&Maiúsculas", "&Mayúsculas", "&Upper case"},
    {"", "Mi&núsculas", "Mi&núsculas", "&Lower case"},
    {"", "&Idêntico", "&Idéntico", "&Exact"},
    {"", "Primeira página", "Primera página", "First page"},
    {"", "Página anterior", "Página anterior", "Previous page"},
    {"", "Próxima página", "Página siguiente", "Next page"},
    {"", "Última página", "Última página", "Last page"},
    {"", "Ir para a página ...", "Ir a la página ...", "Go to page ..."},
    {"", "Ir para página ...", "Ir a la página ...", "Go to page ..."},
    {"", "Paginação", "Paginación", "Pages"},
    {"", "Zoom", "Zoom", "Zoom"},
    {"", "Largura da Página", "Ancho de página", "Page width"},
    {"", "Página Inteira", "Página entera", "Whole page"},
    {"", "Tamanho Normal", "Tamaño normal", "Normal size"},
    {"", "&Sim", "&Sí", "&Yes"},
    {"", "&Não", "&No", "&No"},
    {"", "Copiar informações técnicas", "Copiar información técnica", "Copy technical information"},
};
}  // namespace

QString FrameworkText(const QString& pt, int language) {
  if (language != langSpanish && language != langEnglish) return pt;
  // The comparison is exact, with case, ampersand and spaces, which is why "&Sair" and "Sair" have
  // separate rows. "&Sair" in language 2 gives "&Salir".
  for (const auto& row : kFrameworkTexts) {
    if (pt == QString::fromUtf8(row.pt)) return QString::fromUtf8(language == langSpanish ? row.es : row.en);
  }
  return pt;
}

// Asks the localizer while it is Active, then the built-in table, and returns the id as a last
// resort. Placeholders such as %1 in SOutOfRange come back unfilled.
QString UiText(const char* id) {
  const TComponentLocalizer& loc = TComponentLocalizer::Instance();
  // The localizer picks its language by its own index, so switching the dispatcher alone does not
  // change texts that come from the file.
  if (loc.Active) {
    const QString t = loc.Text(QString::fromLatin1(id));
    // An id the file lacks or leaves empty falls through to the built-in table, so a partial file
    // is enough.
    if (!t.isEmpty()) return t;
  }
  const int lang = LangDispatcher().ActiveLanguage();
  for (const auto& row : kUiTexts) {
    if (std::strcmp(row.id, id) != 0) continue;
    const char* t = lang == langSpanish ? row.es : lang == langEnglish ? row.en : row.pt;
    return QString::fromUtf8(t);
  }
  return QString::fromLatin1(id);
}

// ---------------------------------------------------------------- localizer

TComponentLocalizer& TComponentLocalizer::Instance() {
  static TComponentLocalizer l;
  return l;
}

bool TComponentLocalizer::LoadFromFile(const QString& path) {
  if (!QFile::exists(path)) return false;
  QFile probe(path);
  // Both checks come before sections_ is cleared, so a failed load keeps the texts loaded earlier.
  if (!probe.open(QIODevice::ReadOnly)) return false;
  probe.close();
  TIniFile ini(path);
  QStringList sections;
  ini.ReadSections(sections);
  // Active and the language index are left as they were: texts from the file are used by UiText
  // only once Active is set.
  sections_.clear();
  for (const QString& s : sections) {
    QStringList keys;
    ini.ReadSection(s, keys);
    std::map<QString, QString> values;
    for (const QString& k : keys) values[k] = ini.ReadString(s, k, QString());
    // A vector keeps the order in which the sections were read, which the language index counts
    // by; a map would sort them by name.
    sections_.emplace_back(s, std::move(values));
  }
  return true;
}

QStringList TComponentLocalizer::Languages() const {
  QStringList out;
  for (const auto& s : sections_) out << s.first;
  return out;
}

QString TComponentLocalizer::Text(const QString& id) const {
  // With two sections, indexes 1 and 2 read elements 0 and 1, while 0 or 3 gives an empty text.
  // Before a file is loaded even the default 1 is out of range.
  if (index_ < 1 || index_ > int(sections_.size())) return {};
  const auto& values = sections_[size_t(index_ - 1)].second;
  const auto it = values.find(id);
  return it == values.end() ? QString() : it->second;
}

void TComponentLocalizer::Clear() {
  sections_.clear();
  Active = false;
  index_ = 1;
}
