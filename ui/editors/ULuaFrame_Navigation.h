#pragma once
#include "core/lua/ULuaAnalysis.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

class TLuaLibs;
class TXLibRootTableItem;

// Where the Lua page's navigation leads, worked out from one analysis of the script: the
// definition of the name at an offset, its uses, and whether and how it can be renamed.
// Offsets are QString indices of the analysed text.

struct RLuaDefinition {
  RLuaTextRange Range{-1, -1};                   // in the script; Start -1 when none there
  const TXLibRootTableItem* LibraryItem = nullptr; // a library's item the script does not define
  QString Name;                                  // the name at the offset; empty off names
};

struct RLuaReferenceRow {
  RLuaTextRange Range;
  int Line = 0;   // 0-based
  int Column = 0; // 0-based, in the line
  TLuaRefKind Kind = rkRead;
  QString LineText; // the line, without its line end
};

class TLuaNavigation {
public:
  explicit TLuaNavigation(const TLuaAnalysis& analysis) : FAnalysis(analysis) {}

  // A local's declaration; a global's or field's first assignment (a script function's name);
  // for an implicit local (`self`, `arg`) its function's name. A name the script never assigns
  // is looked for among the libraries' items, by full name.
  RLuaDefinition Definition(qsizetype offset, const TLuaLibs* libs) const;
  // Every use of the name at offset, declarations included, in text order.
  QVector<RLuaReferenceRow> References(qsizetype offset) const;
  QString NameAt(qsizetype offset) const;

  // The renaming of the name at offset to newName: the ranges to replace, or none with the
  // user's reason in why. The name itself is not refused (the ranges stay as they are).
  std::vector<RLuaTextRange> RenameRanges(qsizetype offset, const QString& newName, QString* why) const;
  // Whether the name at offset can be renamed at all: not an implicit local, not off names.
  bool CanRename(qsizetype offset) const;

  // The 0-based line and column of an offset; CR LF, CR and LF end lines, as in the editor.
  static void LineColumnOf(const QString& text, qsizetype offset, int* line, int* column);
  // The item of that full name among the libraries: exact letter case first.
  static const TXLibRootTableItem* FindLibraryItem(const TLuaLibs& libs, const QString& fullName);
  // The item as lines of markup for the hint window: its display text, its descriptions
  // (wrapped) and its parameters.
  static QStringList Description(const TXLibRootTableItem& item);

private:
  const TLuaAnalysis& FAnalysis;
};

// The references list of the page (vstReferences): "line: text" rows.
class TLuaReferencesModel : public QAbstractListModel {
  Q_OBJECT
public:
  using QAbstractListModel::QAbstractListModel;

  void SetRows(QVector<RLuaReferenceRow> rows);
  const QVector<RLuaReferenceRow>& Rows() const { return FRows; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

private:
  QVector<RLuaReferenceRow> FRows;
};

// The editor (UTF-8) positions of text offsets given in ascending order: one walk of the text.
std::vector<long> EditorPositions(const QString& text, const std::vector<qsizetype>& offsets);
