#pragma once
#include <QGroupBox>
#include <QStringList>

class QAction;
class QButtonGroup;
class QPushButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QWidget;
class TSearchReplaceOptions;

// A group of radio buttons whose item index is what the search options store.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const char* name, const QString& title, const QStringList& items, QWidget* parent);
  int ItemIndex() const;
  void SetItemIndex(int index);

private:
  QButtonGroup* FButtons;
};

// The controls the find and the replace dialog share, by their names.
struct RSearchControls {
  QLabel* Label1 = nullptr;
  QComboBox* cboSearchText = nullptr;
  QGroupBox* gbSearchOptions = nullptr;
  QCheckBox* chkSearchCaseSensitive = nullptr;
  QCheckBox* chkSearchWholeWords = nullptr;
  QCheckBox* chkRegularExpression = nullptr;
  TRadioGroup* optDirection = nullptr;
  TRadioGroup* optScope = nullptr;
  TRadioGroup* optOrigin = nullptr;

  // Lays the search text out at row 0 and the option groups from firstGroupRow on; the
  // replace dialog puts its replacement row between them.
  void Build(QWidget* dialog, QGridLayout* layout, int firstGroupRow);
  // Check boxes, radio groups and the search history (its last item as the text).
  void Load(const TSearchReplaceOptions& options);
  void Save(TSearchReplaceOptions& options) const;
};

// An editable combo box that keeps its items as given (no sorting, no adding on Enter).
QComboBox* NewHistoryCombo(const char* name, QWidget* parent);
// A button bound to an action: its caption and enabled state follow it, a click triggers it.
QPushButton* BoundButton(QAction* action, const char* name, QWidget* parent);
