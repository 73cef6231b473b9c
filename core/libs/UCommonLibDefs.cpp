/*
 * Reads library items from XML elements and formats them for display. LoadFromXML fills the common
 * fields from attributes and direct text; the table kind then splits its name into aliases and a
 * dotted table path, and functions add a parameter per param child. Assign works level by level:
 * each override calls its base, then copies its own fields only when the source is of its own
 * kind. Clone builds a new object through ItemClass and assigns into it.
 */
#include "core/libs/UCommonLibDefs.h"
#include "core/base/UXmlDocument.h"

namespace {

// Control characters and space (code points 1 to 32) count as blanks; NUL does not.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

QString Attribute(const xmlNode* element, const char* name)
{
  xmlChar* value = xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name));
  QString text = XmlText(value);
  xmlFree(value);
  return text;
}

// A "..." entry: "" stands for one quote; an unclosed entry runs to the end.
QString ReadQuoted(const QString& text, qsizetype& i)
{
  QString result;
  ++i;
  while (i < text.size()) {
    QChar c = text[i++];
    if (c == u'"') {
      // A doubled quote adds one quote and reading goes on, so "a""b" gives a"b.
      if (i < text.size() && text[i] == u'"') {
        result += c;
        ++i;
        continue;
      }
      break;
    }
    result += c;
  }
  return result;
}

} // namespace

// Entries are split at the delimiter or at blanks alone: with a comma, a,b c gives a, b and c, and
// a,,b gives a, an empty entry and b. Blanks around entries are dropped, while a quoted entry
// keeps its own.
QStringList ParseCommaText(const QString& text, QChar delimiter)
{
  QStringList result;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i]))
      ++i;
  };
  skipBlanks();
  while (i < n) {
    if (text[i] == u'"')
      result << ReadQuoted(text, i);
    else {
      qsizetype start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != delimiter)
        ++i;
      result << text.mid(start, i - start);
    }
    skipBlanks();
    if (i < n && text[i] == delimiter) {
      // Only a delimiter that is the very last character adds the empty entry: a, gives a and an
      // empty entry, but "a, " gives only a.
      if (i + 1 == n)
        result << QString(); // a trailing delimiter ends with an empty entry
      ++i;
      skipBlanks();
    }
  }
  return result;
}

// --- TXLibRootItem

void TXLibRootItem::LoadFromXML(const xmlNode* element)
{
  Categories = ParseCommaText(Attribute(element, "category").trimmed());
  Name = Attribute(element, "name").trimmed();
  ShortDescription = Attribute(element, "short_description").trimmed();
  Optional = IsFlagSet(Attribute(element, "optional"));
  RunTime = IsFlagSet(Attribute(element, "runtime"));
  // Cleared first so that loading again does not append. Only direct text children count, so text
  // inside child elements or CDATA sections is not part of it.
  Description.clear();
  for (const xmlNode* child = element->children; child; child = child->next)
    if (child->type == XML_TEXT_NODE)
      Description += XmlText(child->content);
}

bool TXLibRootItem::GetAliases(QStringList*) const { return false; }

void TXLibRootItem::Assign(const TXLibRootItem& source)
{
  Categories = source.Categories;
  Name = source.Name;
  ShortDescription = source.ShortDescription;
  Description = source.Description;
  Optional = source.Optional;
  RunTime = source.RunTime;
}

// Only 1, yes or true count, in any case and after trimming; empty is false.
bool IsFlagSet(const QString& value)
{
  const QString v = value.trimmed();
  return v == QLatin1String("1") || v.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
         v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

TXLibItemClass TXLibRootItem::ItemClass() const { return CreateLibItem<TXLibRootItem>; }

// ItemClass gives the factory for the object's own kind, so the copy is of that kind and the
// virtual Assign fills it.
std::unique_ptr<TXLibRootItem> TXLibRootItem::Clone() const
{
  std::unique_ptr<TXLibRootItem> copy = ItemClass()();
  copy->Assign(*this);
  return copy;
}

// --- TXLibRootTableItem

void TXLibRootTableItem::LoadFromXML(const xmlNode* element)
{
  TXLibRootItem::LoadFromXML(element);
  ApplyName(Name);
}

void TXLibRootTableItem::ApplyName(const QString& rawName)
{
  Name = PresetName.isEmpty() ? rawName : PresetName;
  // "Sum|Total|Add" becomes Sum with aliases Total and Add. Blanks split entries too, and empty
  // entries are dropped. When fewer than two entries remain, the name keeps its bars.
  if (Name.contains(u'|')) {
    QStringList entries;
    for (const QString& e : ParseCommaText(Name, u'|')) {
      QString t = e.trimmed();
      if (!t.isEmpty())
        entries << t;
    }
    if (entries.size() >= 2) {
      Name = entries.takeFirst();
      Aliases = entries;
    }
  }
  qsizetype dot;
  // Each dot moves the part before it into TablePath. With an empty path, Math.Trig.Sin leaves
  // TablePath Math.Trig and Name Sin. The path is not cleared here, so parts are added after any
  // path it already holds; aliases keep their dots.
  while ((dot = Name.indexOf(u'.')) >= 0) {
    QString segment = Name.left(dot).trimmed();
    TablePath = TablePath.isEmpty() ? segment : TablePath + u'.' + segment;
    Name = Name.mid(dot + 1);
  }
  Name = Name.trimmed();
}

bool TXLibRootTableItem::GetAliases(QStringList* dest) const
{
  if (dest)
    *dest = Aliases;
  return !Aliases.isEmpty();
}

void TXLibRootTableItem::Assign(const TXLibRootItem& source)
{
  TXLibRootItem::Assign(source);
  // A plain root item can be assigned into a table item; only the root fields change then.
  if (auto table = dynamic_cast<const TXLibRootTableItem*>(&source)) {
    Aliases = table->Aliases;
    TablePath = table->TablePath;
    PresetName = table->PresetName;
  }
}

QString TXLibRootTableItem::GetFullName() const
{
  return TablePath.isEmpty() ? Name : TablePath + u'.' + Name;
}

QString TXLibRootTableItem::DisplayText(const QString& kindPrefix, const QString& params) const
{
  QString text = kindPrefix + Name + QStringLiteral("\\style{-B}") + params;
  if (ShortDescription.isEmpty())
    return text;
  text += u' ';
  // The text is padded with at least one space up to a multiple of four, markup included: 13
  // characters get 3 spaces and reach 16.
  while (text.size() % 4 != 0)
    text += u' ';
  return text + QStringLiteral("\\color{$3596D0}\\style{+B} ") + ShortDescription;
}

// --- leaf kinds

TXLibItemClass TXVarItem::ItemClass() const { return CreateLibItem<TXVarItem>; }
QString TXVarItem::GetDisplayText() const
{
  return DisplayText(QStringLiteral("\\color{clMaroon}global var\\color{clBlack} \\column{}\\style{+B}"), {});
}

TXLibItemClass TXTokenItem::ItemClass() const { return CreateLibItem<TXTokenItem>; }
QString TXTokenItem::GetDisplayText() const
{
  return DisplayText(QStringLiteral("\\color{clGray}local def\\color{clBlack} \\column{}\\style{+B}"), {});
}

TXLibItemClass TXLibItem::ItemClass() const { return CreateLibItem<TXLibItem>; }
QString TXLibItem::GetDisplayText() const
{
  return DisplayText(QStringLiteral("\\color{clGreen}library\\color{clBlack}       \\column{}\\style{+B}"), {});
}

TXLibItemClass TXFuncParam::ItemClass() const { return CreateLibItem<TXFuncParam>; }

// --- functions

void TXFuncItem::LoadFromXML(const xmlNode* element)
{
  TXLibRootTableItem::LoadFromXML(element);
  for (const xmlNode* child = element->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || XmlText(child->name).compare(u"param", Qt::CaseInsensitive) != 0)
      continue;
    auto param = std::make_unique<TXFuncParam>();
    param->LoadFromXML(child);
    Params.push_back(std::move(param));
  }
}

void TXFuncItem::Assign(const TXLibRootItem& source)
{
  TXLibRootTableItem::Assign(source);
  // Params is appended to, not replaced, and each source parameter becomes a new object made by
  // CloneAs.
  if (auto func = dynamic_cast<const TXFuncItem*>(&source))
    for (const auto& p : func->Params)
      Params.push_back(CloneAs(*p));
}

TXLibItemClass TXFuncItem::ItemClass() const { return CreateLibItem<TXFuncItem>; }

QString TXFuncItem::GetDisplayText() const
{
  return DisplayText(QStringLiteral("\\color{clBlue}function\\color{clBlack}   \\column{}\\style{+B}"),
                     u'(' + ParamsText() + u')');
}

QString TXFuncItem::ParamsText() const
{
  QStringList names;
  for (const auto& p : Params)
    names << p->Name;
  return names.join(u',');
}

void TXFuncItem::SetParamsFromCommaText(const QString& text)
{
  // Appends to any parameters already present.
  for (const QString& name : ParseCommaText(text)) {
    auto param = std::make_unique<TXFuncParam>();
    param->Name = name;
    Params.push_back(std::move(param));
  }
}

void TXIntFuncItem::Assign(const TXLibRootItem& source)
{
  TXFuncItem::Assign(source);
  if (auto func = dynamic_cast<const TXIntFuncItem*>(&source)) {
    Position = func->Position;
    Complete = func->Complete;
  }
}

TXLibItemClass TXIntFuncItem::ItemClass() const { return CreateLibItem<TXIntFuncItem>; }
