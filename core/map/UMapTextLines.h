#pragma once
#include "core/map/UBoundedReader.h"

#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <functional>
#include <optional>

// A map text decoded as it is read, by the rules of DecodeMapText, and handed on in blocks of
// whole lines, so that a text of any length is never held whole; only one line must fit.
class TMapTextLines {
public:
  // `lines` are joined with CR LF, without a final break; `firstLine` counts from 0.
  using TBlockSink = std::function<void(int firstLine, QStringView lines)>;
  // `name` is what messages call the text; a line longer than `maxLine` characters raises EKmseError.
  TMapTextLines(QString name, TBlockSink sink, qsizetype maxLine = MaxTextSize);

  void Feed(const char* data, qsizetype size);
  void Finish(); // the rest, after the last piece

  // The whole input through a reader of its own.
  static void Read(const TBoundedReader& input, const QString& name, TBlockSink sink);

private:
  void Start(const char* data, qsizetype size); // the first bytes: three or all there are
  void StartWithHead();
  void Decode(const char* data, qsizetype size);
  void Flush(bool end);

  QString FName;
  TBlockSink FSink;
  qsizetype FMaxLine;
  bool FStarted = false;
  QByteArray FHead; // the first bytes, until the byte-order mark is known
  std::optional<QStringDecoder> FDecoder; // none: the legacy code page
  QString FPending; // decoded, not handed on yet
  qsizetype FUnbroken = 0; // FPending holds no line break before this
  int FLine = 0;    // the first line of FPending
};
