#pragma once
#include "core/lua/ULuaFunctionLookup.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class TAbstractLibParser;
class TLuaLibs;
class TLuaLibsIndex;

// What one activation of completion or of the parameter hint reads: a copy of the script and
// the caret, the ticked libraries in the program's order and the script's own library parsed
// from that same text. The libraries are not owned and must outlive the builders.
struct RLuaEditSnapshot {
  QString Text;
  int Line = 0;   // caret, 0-based
  int Column = 0; // caret, 0-based offset into its line
  const TLuaLibs* Libs = nullptr;
  const TAbstractLibParser* ScriptLib = nullptr;
  // What was worked out of Libs already; without one the list works it out itself.
  const TLuaLibsIndex* LibsIndex = nullptr;

  // Offset of the caret into Text (the column limited to its line's length).
  qsizetype CaretOffset() const;
  QStringView CaretLine() const;
};

enum TCompletionKind { ckFunction, ckVariable, ckLibrary, ckToken };

struct RCompletionItem {
  QString DisplayText; // markup
  QString InsertText;  // replaces the last ReplaceLength characters before the caret
  int CaretOffset = 0; // from the end of InsertText: -1 puts the caret between "()"
  bool OpensParamsHint = false;
  TCompletionKind Kind = ckToken;
  QString Name;        // the item's name as a plain label
  QString ShortDescription;
};

struct RCompletionList {
  QString Word;      // the text before the caret being completed (`string.su`)
  QString Qualifier; // Word before its last "." (`string`)
  int ReplaceLength = 0; // the part of Word after its last "."
  QList<RCompletionItem> Items;
};

// Builds the completion list of one activation: items of the libraries and the script's
// functions (those fitting the current parameter's categories first), then the script's words
// as "local def", then table names.
class TLuaFrameEditorCompletion {
public:
  // lookup: one built over the snapshot's libraries already (one is built when none is given).
  explicit TLuaFrameEditorCompletion(const RLuaEditSnapshot& snapshot, const TLuaFunctionLookup* lookup = nullptr);

  void ParseCurrentWord();
  RCompletionList BuildList();

  const QString& Word() const { return FWord; }
  const QString& Qualifier() const { return FQualifier; }
  const TLuaFunctionLookup& Lookup() const { return *FLookup; }

private:
  QString WithoutWordAtCaret() const;
  void AddItem(const TXLibRootTableItem& item);
  void AddTableNames(const QStringList& names);
  void AddOffered(const QString& display, QString insert, TCompletionKind kind, const QString& name,
                  const QString& description);

  const RLuaEditSnapshot& FSnapshot;
  std::optional<TLuaFunctionLookup> FOwnLookup;
  const TLuaFunctionLookup* FLookup;
  QString FWord;
  QString FQualifier;
  RCompletionList FList;
  QSet<QString> FOfferedLibraries; // insert texts, so a table name does not repeat a library item
};

// Indexes of the items whose insert text starts with typed (letter case counting): the list
// narrows so as the user types after the last end-of-token character.
QList<int> FilterCompletionItems(const QList<RCompletionItem>& items, const QString& typed);

// Characters that end the token being completed and insert the selected entry.
bool IsCompletionEndOfToken(QChar c);
