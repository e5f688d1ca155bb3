#pragma once
// The settings every picture and text object shares, as a panel that the
// object dialogs and the menu slide's dialog place into their own window:
// alignment, autosize, the box behind the object (solid, colour,
// transparency) and the object's transition.
//
// The panel edits a one-record copy of the bound object's values; SaveTo
// writes them into a list (the object's own list for OK and Preview).
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

#include <QWidget>
#include <memory>

class QLabel;
class TDBCheckBox;
class TDBLookupComboBox;
class TPanel;
class TPropValueList;
class TQVMediaObject;
class TTransitionChoice;
class TTransitionSelectFrame;
class TqxDBColor;

class TEditMediaObjForm : public QWidget {
    Q_OBJECT
public:
    explicit TEditMediaObjForm(QWidget *owner = nullptr);
    ~TEditMediaObjForm() override;

    // Remembers the object and fills the record from its list; a second
    // Bind is an assertion failure.
    void Bind(TQVMediaObject &object);
    TQVMediaObject *Object() const { return m_object; }
    // The record's values into list; the record stays in edit mode.
    virtual void SaveTo(TPropValueList &list);
    // SaveTo the bound object's list.
    void Save();
    // Which controls show and can be used for the bound object.
    void ApplyRules();

    TvrnMemTable MemTable;
    TDataSource DataSource{&MemTable};
    TvrnMemTable VertAlignLookup, HorzAlignLookup; // Idx, Text
    TDataSource VertAlignSource{&VertAlignLookup}, HorzAlignSource{&HorzAlignLookup};

    // Moved by the host into its own window.
    TPanel *MainPanel;
    TDBLookupComboBox *PlaceDBLookupComboBox;
    TDBLookupComboBox *AlignmentDBLookupComboBox;
    TDBCheckBox *TransparentDBCheckBox;
    TDBCheckBox *SolidBkgDBCheckBox;
    TqxDBColor *BackgroundColorDBColor;
    QLabel *BackgroundColorLabel;
    TTransitionSelectFrame *TransitionSelectFrame;
    TDBCheckBox *AutoSizeVerticalDBCheckBox;
    TDBCheckBox *AutoSizeHorzDBCheckBox;
    QLabel *RefLabel;

private:
    TQVMediaObject *m_object = nullptr;
    bool m_loading = false;
    std::unique_ptr<TTransitionChoice> m_transition;
};
