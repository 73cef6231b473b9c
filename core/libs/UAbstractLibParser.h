#pragma once
#include "core/libs/UCommonLibDefs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One loaded library: its name and its items.
class TAbstractLibParser {
public:
  virtual ~TAbstractLibParser() = default;

  virtual TXLibRootTableItem* Items(int index) const = 0;
  virtual QString GetLibName() const = 0;
  // Table names of the library; no parser fills it, so it is empty.
  virtual const QStringList& GetTables() const = 0;
  // Replaces the content with what the bytes hold; raises EKmseError when they cannot be read.
  virtual void Load(const QByteArray& content, const QString& defaultName) = 0;
  virtual int Count() const = 0;
};
