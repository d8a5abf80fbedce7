#pragma once
// Translations of the forms' texts: the dispatcher holds the active language
// (1 Portuguese, 2 Spanish, 3 English) and every form's table; a form's table
// holds its texts under component names and properties, plus its own string
// constants (IDS_0, ...). Switching the language re-texts every open form.
//
// The Portuguese texts are the ones the forms are built with; a table may leave
// a Spanish or English text empty, and then the Portuguese one stays.
//
// The ui layer's own texts (message-box captions and buttons, navigator hints,
// the focus error) come in the three languages from UiText, and the component
// localizer may override them from the translation file of the component texts.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

enum TLanguage : int { langPortuguese = 1, langSpanish = 2, langEnglish = 3 };

class TLangTable;

class TLangDispatcher : public QObject {
  Q_OBJECT
 public:
  static TLangDispatcher& Instance();
  int ActiveLanguage() const { return active_; }
  // Values other than 1, 2 and 3 select Portuguese.
  void SetActiveLanguage(int language);
  // "Portuguese", "Spanish", "English".
  static QStringList LanguageNames();

  void Register(TLangTable* table);
  void Unregister(TLangTable* table);
  int TableCount() const;

 signals:
  void languageChanged(int language);

 private:
  TLangDispatcher() = default;
  int active_ = langPortuguese;
  std::vector<QPointer<TLangTable>> tables_;
};

inline TLangDispatcher& LangDispatcher() { return TLangDispatcher::Instance(); }

// The translation table of one form (owned by the form; the form's component
// names are the keys).
class TLangTable : public QObject {
  Q_OBJECT
 public:
  explicit TLangTable(QObject* form, const QString& name = {});
  ~TLangTable() override;

  // A text of a component: property is "Caption", "Hint", "Text", "Items"
  // (lines joined by "\n"), "Title.<field>" for a grid column, "Panels.<n>" for
  // a status-bar panel, or any Qt property name. The component is the form
  // itself when `component` is empty or the form's own name. Applied at once
  // when another language is active.
  void Add(const QString& component, const QString& property, const QString& pt, const QString& es,
           const QString& en);
  // The same with the Spanish and English forms of the framework's common
  // texts ("&Sair", "Fechar a janela", "&Grava"...; see FrameworkText); other
  // texts stay Portuguese.
  void Add(const QString& component, const QString& property, const QString& pt);
  // A string constant of the form (IDS_0, ...).
  void AddString(const QString& id, const QString& pt, const QString& es, const QString& en);
  // The constant in the active language (the Portuguese one when that is
  // empty; the id itself when unknown).
  QString GetText(const QString& id) const;
  // Sets every registered text of the form in the language.
  void Apply(int language);
  // Whether a text of the component is registered ("" or the form's name: the
  // form itself).
  bool Has(const QString& component, const QString& property) const;

 private:
  struct Entry {
    QString component, property;
    std::array<QString, 3> texts;
  };
  void ApplyEntry(const Entry& e, int language);
  QObject* form_;
  std::vector<Entry> entries_;
  std::map<QString, std::array<QString, 3>> strings_;
};

// The Spanish (2) or English (3) form of one of the framework forms' common
// texts (tool-bar captions and hints, dialog captions); `pt` itself for
// Portuguese or an unknown text.
QString FrameworkText(const QString& pt, int language);

// Gives a form the Spanish and English forms of the common texts it shows: the
// Caption and Hint of the form and of each named component whose Portuguese
// text is one of them (see FrameworkText), unless a table of the form has that
// text already. Every form runs it once, when it is first shown, so a form
// without a table of its own still follows the language.
void RegisterCommonTexts(QObject* form);

// A text of the ui layer itself in the active language ("SMsgDlgWarning",
// "SMsgDlgYes", ... see Translations.cpp for the ids).
QString UiText(const char* id);

// The translation file of the component texts: an INI file whose sections are
// languages in file order and whose keys are the ui layer's text ids.
class TComponentLocalizer {
 public:
  static TComponentLocalizer& Instance();
  // Loads the file; false when it does not exist or cannot be read.
  bool LoadFromFile(const QString& path);
  QStringList Languages() const;
  // 1-based index into Languages().
  void SetLanguageIndex(int index) { index_ = index; }
  int LanguageIndex() const { return index_; }
  bool Active = false;
  // The file's text for `id` in the chosen language (empty when none).
  QString Text(const QString& id) const;
  void Clear();

 private:
  std::vector<std::pair<QString, std::map<QString, QString>>> sections_;
  int index_ = 1;
};
