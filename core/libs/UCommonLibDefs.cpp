#include "core/libs/UCommonLibDefs.h"

QStringList ParseCommaText(const QString&, QChar) { return {}; }
void TXLibRootItem::LoadFromXML(const xmlNode*) {}
bool TXLibRootItem::GetAliases(QStringList*) const { return false; }
void TXLibRootItem::Assign(const TXLibRootItem&) {}
TXLibItemClass TXLibRootItem::ItemClass() const { return CreateLibItem<TXFuncParam>; }
std::unique_ptr<TXLibRootItem> TXLibRootItem::Clone() const { return ItemClass()(); }
void TXLibRootTableItem::LoadFromXML(const xmlNode*) {}
bool TXLibRootTableItem::GetAliases(QStringList*) const { return false; }
void TXLibRootTableItem::Assign(const TXLibRootItem&) {}
QString TXLibRootTableItem::GetFullName() const { return Name; }
void TXLibRootTableItem::ApplyName(const QString&) {}
QString TXLibRootTableItem::DisplayText(const QString&, const QString&) const { return {}; }
TXLibItemClass TXVarItem::ItemClass() const { return CreateLibItem<TXVarItem>; }
QString TXVarItem::GetDisplayText() const { return {}; }
TXLibItemClass TXTokenItem::ItemClass() const { return CreateLibItem<TXTokenItem>; }
QString TXTokenItem::GetDisplayText() const { return {}; }
TXLibItemClass TXLibItem::ItemClass() const { return CreateLibItem<TXLibItem>; }
QString TXLibItem::GetDisplayText() const { return {}; }
TXLibItemClass TXFuncParam::ItemClass() const { return CreateLibItem<TXFuncParam>; }
void TXFuncItem::LoadFromXML(const xmlNode*) {}
void TXFuncItem::Assign(const TXLibRootItem&) {}
TXLibItemClass TXFuncItem::ItemClass() const { return CreateLibItem<TXFuncItem>; }
QString TXFuncItem::GetDisplayText() const { return {}; }
QString TXFuncItem::ParamsText() const { return {}; }
void TXFuncItem::SetParamsFromCommaText(const QString&) {}
void TXIntFuncItem::Assign(const TXLibRootItem&) {}
TXLibItemClass TXIntFuncItem::ItemClass() const { return CreateLibItem<TXIntFuncItem>; }
