#pragma once
#include <cstddef>
#include <string_view>

// What the Lua 4.0 parser tells a listener while it resolves names, so that an analysis follows
// exactly the rules of the check. Names are views into the parsed buffer, offsets count from its
// start. Implicit locals (self, arg, a loop's hidden values) are views outside the buffer.
class ILua4ParseObserver {
public:
  enum TNameKind { nkLocal, nkGlobal, nkUpvalue };
  virtual ~ILua4ParseObserver() = default;
  virtual void LocalDeclared(std::string_view name) = 0; // in scope from here on
  virtual void LocalsRemoved(int count) = 0;             // the innermost ones
  virtual void NameResolved(std::string_view name, TNameKind kind) = 0;
  virtual void FieldNamed(std::string_view name) = 0;    // `.name` or `:name` after a variable
  virtual void Indexed() = 0;                            // `[exp]` after a variable
  virtual void Assigned() = 0;                           // the last variable is set
  virtual void CallBegin() = 0;                          // the last variable is called
  virtual void CallEnd(int args, bool openLast) = 0;     // openLast: the last argument is a call
  virtual void FunctionBegin(size_t keyword) = 0;
  virtual void FunctionEnd(size_t end) = 0;              // offset of its `end`
  virtual void BlockBegin(size_t start) = 0;             // a new scope of locals
  virtual void BlockEnd(size_t end) = 0;
  virtual void Restarted() = 0; // the parse begins again from the start: forget what was told
};
