#pragma once
#include "core/base/UCancelTest.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The game's verdict: compiles the script with the Lua 4.0 front end, never runs any of it.
// A checker keeps nothing between checks but its compiled expressions; checks on different
// threads each use a checker of their own.
class TLua4SyntaxChecker {
public:
  TLua4SyntaxChecker();
  // True when the script compiles. Otherwise the message and the 1-based line of the script as
  // the editor counts lines (CR, LF and CR LF each end one), -1 when no line is known; a line
  // the message itself names ("to close `function' at line N") is counted the same way. The
  // script is put into the code page first. Never throws for a bad script.
  bool Check(const QString& script, QString& message, int& line, int codePage);
  // The same on the bytes the game reads: the script in the legacy code page, or as stored
  // (a byte-order mark makes it fail, and the message then names the mark). Cancelled: fails
  // early with a meaningless message.
  bool CheckBytes(const QByteArray& script, QByteArray& message, int& line, const TCancelTest& cancelled = {});
  // Offset into the script just past where its compile stopped; -1 when it compiles.
  static qsizetype ErrorEnd(const QByteArray& script);

private:
  void CountLinesAsTheEditor(const QByteArray& script, QByteArray& message) const;
  static void NameTheByteOrderMark(const QByteArray& script, QByteArray& message, int line);
  QRegularExpression FLineExpr;
  QRegularExpression FCloseExpr;
};
