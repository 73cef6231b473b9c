/*
 * Turns a selection into the lines the comment and uncomment commands change.
 */
#include "core/lua/ULuaFrame_Comments.h"

TLuaLineComments::RLineSpan TLuaLineComments::Span(int startLine, int endLine, int endColumn)
{
  return {startLine, endColumn == 0 ? endLine - 1 : endLine};
}

QVector<int> TLuaLineComments::LinesToChange(bool comment, RLineSpan span,
                                             const std::function<QString(int)>& lineText)
{
  QVector<int> lines;
  for (int line = span.First; line <= span.Last; ++line)
    if (comment || lineText(line).startsWith(Prefix))
      lines.append(line);
  return lines;
}
