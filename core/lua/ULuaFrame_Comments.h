#pragma once
#include <QString>
#include <QVector>
#include <functional>

// Which lines the comment and uncomment commands touch. Lines and columns are 0-based.
class TLuaLineComments {
public:
  static constexpr QStringView Prefix = u"--";

  struct RLineSpan {
    int First = 0;
    int Last = -1; // Last < First: no line
  };

  // From the selection's first line to its last; a selection (or a bare caret) that ends in
  // the first column leaves that line out.
  static RLineSpan Span(int startLine, int endLine, int endColumn);

  // The lines of span the command changes: every one for comment, for uncomment only those
  // that begin with "--" right in the first column.
  static QVector<int> LinesToChange(bool comment, RLineSpan span,
                                    const std::function<QString(int)>& lineText);
};
