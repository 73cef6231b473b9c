#pragma once
#include <QString>
#include <QStringList>
#include <libxml/tree.h>
#include <memory>
#include <vector>

// Library items: what a script can use and the editor can offer (functions, variables,
// libraries, words of the current script) and the parameters of functions.

class TXLibRootItem;
// An item class is its factory: the parser's element table and Clone both make items through it.
using TXLibItemClass = std::unique_ptr<TXLibRootItem> (*)();

// Splits comma text: entries separated by commas and white space, "..." groups (with "" for a
// quote). The same reading serves categories, parameter lists and '|' separated aliases.
QStringList ParseCommaText(const QString& text, QChar delimiter = u',');

class TXLibRootItem {
public:
  TXLibRootItem() = default;
  virtual ~TXLibRootItem() = default;
  TXLibRootItem(const TXLibRootItem&) = delete;
  TXLibRootItem& operator=(const TXLibRootItem&) = delete;

  virtual void LoadFromXML(const xmlNode* element);
  // Copies the aliases into dest (when given); true when there is at least one.
  virtual bool GetAliases(QStringList* dest) const;
  virtual void Assign(const TXLibRootItem& source);
  virtual TXLibItemClass ItemClass() const;

  std::unique_ptr<TXLibRootItem> Clone() const;

  QStringList Categories;
  QString Name;
  QString ShortDescription;
  QString Description;
  // Flag attributes ("yes", "true" or "1"): a parameter the caller may leave out ("optional"),
  // a name the game itself defines at run time, known whether or not its library is ticked
  // ("runtime", on the item or on the root for the whole library).
  bool Optional = false;
  bool RunTime = false;
};

// Whether an attribute holds a flag that is set.
bool IsFlagSet(const QString& value);

class TXLibRootTableItem : public TXLibRootItem {
public:
  void LoadFromXML(const xmlNode* element) override;
  bool GetAliases(QStringList* dest) const override;
  void Assign(const TXLibRootItem& source) override;
  virtual QString GetDisplayText() const = 0;

  QString GetFullName() const;
  // Steps of loading that turn a raw name into Name, Aliases and TablePath (PresetName wins).
  void ApplyName(const QString& rawName);

  QStringList Aliases;
  QString TablePath;
  QString PresetName;

protected:
  QString DisplayText(const QString& kindPrefix, const QString& nameAndParams) const;
};

class TXVarItem : public TXLibRootTableItem {
public:
  TXLibItemClass ItemClass() const override;
  QString GetDisplayText() const override;
};

class TXTokenItem : public TXLibRootTableItem {
public:
  TXLibItemClass ItemClass() const override;
  QString GetDisplayText() const override;
};

class TXLibItem : public TXLibRootTableItem {
public:
  TXLibItemClass ItemClass() const override;
  QString GetDisplayText() const override;
};

class TXFuncParam : public TXLibRootItem {
public:
  TXLibItemClass ItemClass() const override;
};

class TXFuncItem : public TXLibRootTableItem {
public:
  void LoadFromXML(const xmlNode* element) override;
  void Assign(const TXLibRootItem& source) override;
  TXLibItemClass ItemClass() const override;
  QString GetDisplayText() const override;

  int ParamCount() const { return int(Params.size()); }
  TXFuncParam* GetParam(int index) const { return Params.at(size_t(index)).get(); }
  QString ParamsText() const; // "a,b,c"
  void SetParamsFromCommaText(const QString& text);

  std::vector<std::unique_ptr<TXFuncParam>> Params;
};

// A function defined in the script being edited.
class TXIntFuncItem : public TXFuncItem {
public:
  void Assign(const TXLibRootItem& source) override;
  TXLibItemClass ItemClass() const override;

  int Position = -1;     // offset of the `function` keyword in the script text
  bool Complete = true;  // name and parameter list were both read in full
};

template <class T>
std::unique_ptr<TXLibRootItem> CreateLibItem()
{
  return std::make_unique<T>();
}

// Clone with the static type kept.
template <class T>
std::unique_ptr<T> CloneAs(const T& item)
{
  return std::unique_ptr<T>(static_cast<T*>(item.Clone().release()));
}
