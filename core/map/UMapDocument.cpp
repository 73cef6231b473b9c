/*
 * Keeps one entry of a map package open for editing: its saved bytes and text, whether the view's
 * text differs from them, the entry's stamp when last loaded or saved, and a recovery copy written
 * after a pause in typing. Load, Save and Reload go through the manager and end by remembering the
 * stamp and clearing the modified state. Clearing that state drops any recovery copy this document
 * owns. The view supplies its current text through FTextSource, which recovery and reload need.
 * The stamp methods compare the manager's current stamp with the remembered one to spot outside
 * changes.
 */
#include "core/map/UMapDocument.h"
#include "core/base/UErrors.h"
#include "core/map/UBoundedReader.h"
#include "core/map/UMapManager.h"
#include "core/map/URecoveryStore.h"

#include <QDateTime>

namespace {
// Typing pauses this long before the recovery copy is written.
constexpr int RecoveryPauseMs = 2000;
} // namespace

TMapDocument::TMapDocument(TMapManager* manager, const QString& path, TDocumentText::TEncoding plainEncoding,
                           QObject* parent)
    : QObject(parent), FManager(manager), FPath(path), FPlainEncoding(plainEncoding)
{
  // Single-shot and restarted on each change by TextChanged, so the copy is written two seconds
  // after the last edit.
  FRecoveryTimer.setSingleShot(true);
  FRecoveryTimer.setInterval(RecoveryPauseMs);
  connect(&FRecoveryTimer, &QTimer::timeout, this, &TMapDocument::WriteRecoveryCopy);
}

// Closing a document ends its unsaved work on purpose: nothing is left to recover.
TMapDocument::~TMapDocument() { DropRecoveryCopy(); }

QString TMapDocument::Load(const QByteArray& content)
{
  FBytes = content;
  const QString text = FText.Load(content);
  // An entry read as legacy text is taken to be in the encoding chosen for plain files.
  if (FText.Encoding() == TDocumentText::enLegacy)
    FText.SetEncoding(FPlainEncoding);
  RememberStamp();
  SetModified(false);
  return text;
}

void TMapDocument::SetShownAsSaved(const QString& text)
{
  FText.SetSavedText(text);
  SetModified(false);
}

void TMapDocument::TextChanged(const QString& current)
{
  SetModified(FText.IsModified(current));
  if (FModified && FRecovery)
    FRecoveryTimer.start();
}

void TMapDocument::SetModified(bool modified)
{
  // Dropped even when the state does not change, so a load or save also removes a copy taken over
  // by Restore.
  if (!modified)
    DropRecoveryCopy();
  if (modified == FModified)
    return;
  FModified = modified;
  emit ModifiedChanged(modified);
}

void TMapDocument::SetRecovery(TRecoveryStore* store, const QString& mapFile)
{
  FRecovery = store;
  FMapFile = mapFile;
}

void TMapDocument::WriteRecoveryCopy()
{
  FRecoveryTimer.stop();
  // Without a view to read the text from, nothing is written.
  if (!FRecovery || !FModified || !FTextSource)
    return;
  RRecoveryRecord record{FMapFile, FPath, FStamp, FText.Encoding(), FTextSource(),
                         QDateTime::currentMSecsSinceEpoch(), {}};
  try {
    FRecovery->Write(record);
    // Makes DropRecoveryCopy remove this copy later.
    FOwnsCopy = true;
  } catch (const EKmseError&) {
    // A full disk must not stop the typing; the next pause tries again.
  }
}

void TMapDocument::DropRecoveryCopy()
{
  FRecoveryTimer.stop();
  if (FRecovery && FOwnsCopy)
    FRecovery->Remove(FMapFile, FPath);
  FOwnsCopy = false;
}

void TMapDocument::Save(const QString& text, bool withoutMark)
{
  const QByteArray bytes = FText.Encode(text, withoutMark);
  // If the manager's save throws, nothing below runs, and the document stays modified with its
  // recovery copy.
  FManager->Save(FPath, bytes);
  FBytes = bytes;
  if (withoutMark)
    FText.DropByteOrderMark();
  FText.SetSavedText(text);
  RememberStamp();
  SetModified(false);
}

bool TMapDocument::Reload()
{
  const std::optional<QByteArray> content = FManager->OpenStream(FPath, MaxTextSize);
  if (!content)
    return false;
  const QString text = Load(*content);
  emit TextReplaced(text);
  if (FTextSource) // what the view made of it is the saved text
    SetShownAsSaved(FTextSource());
  return true;
}

void TMapDocument::Restore(const QString& text, TDocumentText::TEncoding encoding, const QByteArray& stamp)
{
  FText.SetEncoding(encoding);
  // Edits made on another version of the entry: the save asks before writing over it.
  if (!FStamp.isEmpty() && !stamp.isEmpty())
    FStamp = stamp;
  FOwnsCopy = true; // the recovered copy is this document's now
  emit TextReplaced(text);
  // Compares the view's text with the saved text, so a restored text that differs marks the
  // document modified and starts the recovery timer.
  TextChanged(FTextSource ? FTextSource() : text);
}

void TMapDocument::RememberStamp()
{
  FStamp = FManager->EntryStamp(FPath);
  FNoticed.clear();
}

bool TMapDocument::ChangedOnDisk() const
{
  if (FStamp.isEmpty())
    return false;
  const QByteArray now = FManager->EntryStamp(FPath);
  // An empty current stamp means the entry is gone, which EntryGone reports; it does not count as
  // a change.
  return !now.isEmpty() && now != FStamp;
}

bool TMapDocument::EntryGone() const { return !FStamp.isEmpty() && FManager->EntryStamp(FPath).isEmpty(); }

bool TMapDocument::NoticeDiskChange()
{
  if (FStamp.isEmpty())
    return false;
  const QByteArray now = FManager->EntryStamp(FPath);
  // FNoticed holds the last stamp signalled, so each outside change emits FileChangedOnDisk only
  // once.
  if (now == FStamp || now == FNoticed)
    return false;
  FNoticed = now;
  emit FileChangedOnDisk();
  return true;
}

void TMapDocument::KeepOwnText()
{
  const QByteArray now = FManager->EntryStamp(FPath);
  // Adopting the current stamp makes ChangedOnDisk and NoticeDiskChange stop reporting this
  // change.
  if (!now.isEmpty())
    FStamp = now;
  FNoticed.clear();
}
