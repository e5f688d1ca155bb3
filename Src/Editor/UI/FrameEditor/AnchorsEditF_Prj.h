#pragma once
// "Edit Anchors": how the four edges of one frame object follow other objects
// of the same complex slide. Per edge the anchor is none (-1), the object's
// parent (-2, offered only when the parent is itself a frame object) or one
// sibling, and a flag says whether the edge follows the sibling's opposite
// side. A sibling's ID is its index in the node's object list. The object
// changes only on OK; the editor then lays the slide out again.
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

class TDBCheckBox;
class TDBLookupComboBox;
class TFrameNodeData;
class TQVObject;

class TEditAnchorsForm : public TqxEditPopup {
    Q_OBJECT
public:
    static constexpr int kNone = -1;
    static constexpr int kParent = -2;

    explicit TEditAnchorsForm(QWidget *parent = nullptr);

    // The object to edit and its node; set before the form shows.
    void SetObject(TQVObject *object, TFrameNodeData *node);
    // Every anchor none and every side flag off, in the record only.
    void ClearAll();
    void done(int result) override;

    // TopAnchorID, BottomAnchorID, LeftAnchorID, RightAnchorID (integers);
    // AnchorTopToBottomSide, AnchorBottomToTopSide, AnchorLeftToRightSide,
    // AnchorRightToLeftSide (booleans).
    TvrnMemTable DataSet;
    // ID, DisplayText: the choices of the four boxes.
    TvrnMemTable LookupData;
    TDataSource DataSource{&DataSet};
    TDataSource LookupSource{&LookupData};

    TDBLookupComboBox *DBLookupComboBox1; // top
    TDBLookupComboBox *DBLookupComboBox2; // bottom
    TDBLookupComboBox *DBLookupComboBox3; // left
    TDBLookupComboBox *DBLookupComboBox4; // right
    TDBCheckBox *BottomSideofAnchorObjectCheckBox;
    TDBCheckBox *TopSideofAnchorObjectCheckBox;
    TDBCheckBox *RightSideofAnchorObjectCheckBox;
    TDBCheckBox *LeftSideofAnchorObjectCheckBox;
    QPushButton *ClearAllButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load();
    void FillLookup();
    int IdOf(const TQVObject *anchor) const;
    TQVObject *ObjectOf(int id) const;
    // Side flags cleared where the anchor is none or the parent, then the
    // enabling rule.
    void AnchorChanged();
    void ApplyEnabling();
    void Store();

    TQVObject *m_object = nullptr;
    TFrameNodeData *m_node = nullptr;
    bool m_loaded = false;
};
