#pragma once
#include "core/lua/ULuaFrameEditorCompletionParams.h"

#include <QChar>
#include <QObject>
#include <QTimer>
#include <memory>

class QsciScintilla;
class TLuaFrame;
class TLuaCompletionPopup;
class TLuaParamsHintPopup;
class TLuaLibsIndex;

// Wires the completion list and the parameter hint to the Lua page's editor: the shortcuts and
// trigger characters open them, typing narrows the list, the caret leaving the word or the call
// closes them. The editor keeps the focus throughout.
class TLuaCompletionControl : public QObject {
public:
  // Marks the closing brackets and quotes a completion put after the caret (hidden).
  static constexpr int IndicatorCloser = 22;

  TLuaCompletionControl(TLuaFrame* frame, QsciScintilla* editor);
  ~TLuaCompletionControl() override;

  void ShowCompletion(); // Ctrl+Space, or "." after the delay
  void ShowParamsHint(); // Ctrl+Shift+Space, or "(" and "," after the delay
  void CloseAll();
  TLuaCompletionPopup* CompletionPopup() const { return FList; }
  TLuaParamsHintPopup* ParamsHintPopup() const { return FHint; }
  void SetTriggerDelay(int ms);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void TakeSnapshot();
  RLuaEditSnapshot CurrentCaret(const QString& text) const; // the snapshot's libraries, the caret now
  bool Accept(QChar endOfToken = {});
  bool StepOverCloser(QChar typed);
  void CaretMoved();
  void FollowCaret();
  void ShowHint(const RParamsHint& hint);
  QPoint BelowPosition(long position) const;

  TLuaFrame* FFrame;
  QsciScintilla* FEditor;
  TLuaCompletionPopup* FList;
  TLuaParamsHintPopup* FHint;
  QTimer FListTimer;
  QTimer FHintTimer;
  long FReplaceStart = -1; // where the word being completed starts (an editor position)
  std::shared_ptr<const TLuaLibsIndex> FLibs; // the ticked libraries of the last activation
  std::unique_ptr<TLuaFunctionLookup> FLookup;
  RLuaEditSnapshot FSnapshot;
  RParamsHint FHintState;
};
