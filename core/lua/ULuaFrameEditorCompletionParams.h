#pragma once
#include "core/lua/ULuaFrameEditorCompletion.h"

// The parameter hint of the call around the caret.
struct RParamsHint {
  bool Found = false;
  QString Name;       // the call's name, upper case
  int ParamIndex = 0; // the parameter the caret is in
  // One line per function of that name, each the comma text `"(a", ", b"` (one element per
  // parameter with its separator); under the long form the lines after the first describe the
  // function and its parameters.
  QStringList Lines;
  bool LongForm = false;
};

// Builds the parameter hint of one activation.
class TLuaFrameEditorCompletionParams {
public:
  TLuaFrameEditorCompletionParams(const RLuaEditSnapshot& snapshot, bool useLongParamsDesc,
                                  const TLuaFunctionLookup* lookup = nullptr);

  // previous: the hint on screen; while the call's name stays, its lines are kept and only the
  // parameter index follows the caret.
  RParamsHint Build(const RParamsHint* previous = nullptr) const;

  // The markup of every line as shown: the current parameter bold.
  static QStringList DisplayLines(const RParamsHint& hint);

private:
  QStringList BuildLines(const QString& name, bool* longForm) const;

  const RLuaEditSnapshot& FSnapshot;
  std::optional<TLuaFunctionLookup> FOwnLookup;
  const TLuaFunctionLookup* FLookup;
  bool FUseLongParamsDesc;
};
