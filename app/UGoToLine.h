#pragma once
#include <QString>

// The 0-based line the go-to-line box asks for, given the text's line count: a number past the
// end means the last line, as editors do; a value below 1 or not a number gives -1 (nothing).
int GoToLineTarget(const QString& value, int lineCount);
