/*
 * Edits the four edge anchors of one frame object through a one-record memory table, DataSet,
 * shown by four lookup boxes and four check boxes. The choices come from a second table,
 * LookupData. Load runs on the first show: it fills the choices, writes the object's anchors into
 * the record, then hooks the ID fields so that each change runs AnchorChanged. ApplyEnabling
 * enables a side box only while its edge is anchored to a sibling. Store writes the record back to
 * the object, and done calls it only on OK.
 */
#include "Src/Editor/UI/FrameEditor/AnchorsEditF_Prj.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/QVObject_QV.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DbControls.h"
#include "platform/ui/Prompts.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const QString kTopId = QStringLiteral("TopAnchorID");
const QString kBottomId = QStringLiteral("BottomAnchorID");
const QString kLeftId = QStringLiteral("LeftAnchorID");
const QString kRightId = QStringLiteral("RightAnchorID");
const QString kTopSide = QStringLiteral("AnchorTopToBottomSide");
const QString kBottomSide = QStringLiteral("AnchorBottomToTopSide");
const QString kLeftSide = QStringLiteral("AnchorLeftToRightSide");
const QString kRightSide = QStringLiteral("AnchorRightToLeftSide");

// Each edge's anchor field with the side flag that belongs to it.
struct EdgeFields {
    // These are references to the namespace strings above. Those strings are defined earlier in
    // this unit, so they are built before kEdges is.
    const QString &Id;
    const QString &Side;
};
// The order of the edges is top, bottom, left, right, and every loop over the fields follows it.
const EdgeFields kEdges[] = {{kTopId, kTopSide}, {kBottomId, kBottomSide}, {kLeftId, kLeftSide}, {kRightId, kRightSide}};

}

TEditAnchorsForm::TEditAnchorsForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("EditAnchorsForm"));
    // All four ID fields are added first, then all four side flags, so the record's field order is
    // the same as kEdges twice.
    for (const EdgeFields &edge : kEdges) DataSet.FieldDefs().Add(edge.Id, ftInteger);
    for (const EdgeFields &edge : kEdges) DataSet.FieldDefs().Add(edge.Side, ftBoolean);
    LookupData.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    // DisplayText holds 50 characters; FillLookup cuts each description to that length.
    LookupData.FieldDefs().Add(QStringLiteral("DisplayText"), ftString, 50);

    auto *grid = new QGridLayout(EditPanel);
    // Each call lays out one edge on two grid rows. For example, at = 2 puts the label on row 4,
    // spanning both columns, and the combo and box on row 5.
    const auto row = [this, grid](int at, const QString &caption, const QString &idField, const char *comboName,
                                  const char *boxName, const QString &boxCaption, const QString &sideField) {
        auto *combo = new TDBLookupComboBox(EditPanel);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->setMaxVisibleItems(10);
        combo->KeyField = QStringLiteral("ID");
        combo->ListField = QStringLiteral("DisplayText");
        combo->SetListSource(&LookupSource);
        combo->SetDataSource(&DataSource);
        combo->SetDataField(idField);
        auto *label = new QLabel(caption, EditPanel);
        label->setBuddy(combo);
        auto *box = new TDBCheckBox(EditPanel);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setText(boxCaption);
        box->SetDataSource(&DataSource);
        box->SetDataField(sideField);
        grid->addWidget(label, at * 2, 0, 1, 2);
        grid->addWidget(combo, at * 2 + 1, 0);
        grid->addWidget(box, at * 2 + 1, 1);
        return std::make_pair(combo, box);
    };
    // The top edge's box is the one named for the bottom side, because the flag
    // AnchorTopToBottomSide ties the top edge to the anchor's bottom side. The other three edges
    // pair the same way.
    std::tie(DBLookupComboBox1, BottomSideofAnchorObjectCheckBox) =
        row(0, QStringLiteral("Anchor Top to Object"), kTopId, "DBLookupComboBox1", "BottomSideofAnchorObjectCheckBox",
            QStringLiteral("Bottom Side of Anchor Object"), kTopSide);
    std::tie(DBLookupComboBox2, TopSideofAnchorObjectCheckBox) =
        row(1, QStringLiteral("Anchor Bottom to Object"), kBottomId, "DBLookupComboBox2",
            "TopSideofAnchorObjectCheckBox", QStringLiteral("Top Side of Anchor Object"), kBottomSide);
    std::tie(DBLookupComboBox3, RightSideofAnchorObjectCheckBox) =
        row(2, QStringLiteral("Anchor Left to Object"), kLeftId, "DBLookupComboBox3",
            "RightSideofAnchorObjectCheckBox", QStringLiteral("Right Side of Anchor Object"), kLeftSide);
    std::tie(DBLookupComboBox4, LeftSideofAnchorObjectCheckBox) =
        row(3, QStringLiteral("Anchor Right to Object"), kRightId, "DBLookupComboBox4",
            "LeftSideofAnchorObjectCheckBox", QStringLiteral("Left Side of Anchor Object"), kRightSide);
    grid->setColumnStretch(0, 1);
    // The pairs fill rows 0 to 7; row 8 takes the spare height, so the rows stay packed at the
    // top.
    grid->setRowStretch(8, 1);

    ClearAllButton = new QPushButton(QStringLiteral("Clear All"), ButtonsPanel);
    ClearAllButton->setObjectName(QStringLiteral("ClearAllButton"));
    ClearAllButton->setGeometry(88, 8, 75, 25);
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { ClearAll(); });
}

// Nothing is read here. Load reads both pointers on the first show, so they must be set before it.
void TEditAnchorsForm::SetObject(TQVObject *object, TFrameNodeData *node)
{
    m_object = object;
    m_node = node;
}

void TEditAnchorsForm::showEvent(QShowEvent *event)
{
    TqxEditPopup::showEvent(event);
    // Load runs once per form; showing the form again keeps the record as edited.
    if (!m_loaded) Load();
}

// No anchor maps to kNone and the parent widget to kParent. Any other anchor maps to its index in
// the node's whole object list, the same number FillLookup uses for that sibling.
int TEditAnchorsForm::IdOf(const TQVObject *anchor) const
{
    if (!anchor) return kNone;
    if (anchor == m_object->parentWidget()) return kParent;
    return m_node->Objects().IndexOf(anchor);
}

TQVObject *TEditAnchorsForm::ObjectOf(int id) const
{
    // The parent goes back through dynamic_cast, so the result is null when the parent widget is
    // not a frame object.
    if (id == kParent) return dynamic_cast<TQVObject *>(m_object->parentWidget());
    // Negative IDs, kNone included, and indices past the list all give no anchor.
    if (id < 0 || id >= m_node->GetObjectCount()) return nullptr;
    return m_node->GetObject(id);
}

void TEditAnchorsForm::FillLookup()
{
    LookupData.Open();
    // The boxes see the filled list once, not every row as it comes.
    LookupData.DisableControls();
    // The guard turns the controls back on even when an Append or Post throws.
    const ScopeGuard enable([this] { LookupData.EnableControls(); });
    const auto add = [this](int id, const QString &text) {
        LookupData.Append();
        LookupData.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        LookupData.FieldByName(QStringLiteral("DisplayText"))->SetAsString(text.left(50));
        LookupData.Post();
    };
    // The order of the choices is None, Parent (only when the parent is a frame object), then the
    // siblings under the same parent widget, leaving out the object itself. IDs are whole-list
    // indices, so they can skip. For example, with objects 0 to 4, where 2 is edited and 3 has
    // another parent, the siblings are 0, 1 and 4.
    add(kNone, QStringLiteral("None"));
    QWidget *parent = m_object->parentWidget();
    if (dynamic_cast<TQVObject *>(parent)) add(kParent, QStringLiteral("Parent"));
    TQVObjectList &objects = m_node->Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TQVObject *other = objects.GetObject(i);
        if (other != m_object && other->parentWidget() == parent) add(i, other->GetDescription());
    }
    // Returns the lookup cursor to the first row after the appends.
    LookupData.First();
}

void TEditAnchorsForm::Load()
{
    // The flag is set before the check. A show without an object or node leaves DataSet closed,
    // and then ClearAll and done do nothing.
    m_loaded = true;
    if (!m_object || !m_node) return;
    FillLookup();
    DataSet.Open();
    DataSet.Append();
    DataSet.FieldByName(kTopId)->SetAsInteger(IdOf(m_object->AnchorTop));
    DataSet.FieldByName(kBottomId)->SetAsInteger(IdOf(m_object->AnchorBottom));
    DataSet.FieldByName(kLeftId)->SetAsInteger(IdOf(m_object->AnchorLeft));
    DataSet.FieldByName(kRightId)->SetAsInteger(IdOf(m_object->AnchorRight));
    DataSet.FieldByName(kBottomSide)->SetAsBoolean(m_object->GetAnchorBottomToTopSide());
    DataSet.FieldByName(kRightSide)->SetAsBoolean(m_object->GetAnchorRightToLeftSide());
    DataSet.FieldByName(kLeftSide)->SetAsBoolean(m_object->GetAnchorLeftToRightSide());
    DataSet.FieldByName(kTopSide)->SetAsBoolean(m_object->GetAnchorTopToBottomSide());
    // The handlers are attached after Post, so writing the loaded values does not run
    // AnchorChanged.
    DataSet.Post();
    for (const EdgeFields &edge : kEdges) DataSet.FieldByName(edge.Id)->OnChange = [this](TField &) { AnchorChanged(); };
    ApplyEnabling();
}

void TEditAnchorsForm::AnchorChanged()
{
    for (const EdgeFields &edge : kEdges) {
        const int id = DataSet.FieldByName(edge.Id)->AsInteger();
        TField *side = DataSet.FieldByName(edge.Side);
        // A side flag only means something for a sibling. For example, setting the top edge to
        // Parent while AnchorTopToBottomSide is on switches the record to edit and clears the
        // flag. The edit stays open until Store's CheckBrowseMode posts it.
        if ((id == kNone || id == kParent) && side->AsBoolean()) {
            if (DataSet.State() != dsEdit && DataSet.State() != dsInsert) DataSet.Edit();
            side->SetAsBoolean(false);
        }
    }
    ApplyEnabling();
}

void TEditAnchorsForm::ApplyEnabling()
{
    // True only for a sibling index, the case in which the edge can follow the anchor's opposite
    // side.
    const auto sibling = [this](const QString &idField) {
        const int id = DataSet.FieldByName(idField)->AsInteger();
        return id != kNone && id != kParent;
    };
    BottomSideofAnchorObjectCheckBox->setEnabled(sibling(kTopId));
    TopSideofAnchorObjectCheckBox->setEnabled(sibling(kBottomId));
    RightSideofAnchorObjectCheckBox->setEnabled(sibling(kLeftId));
    LeftSideofAnchorObjectCheckBox->setEnabled(sibling(kRightId));
}

void TEditAnchorsForm::ClearAll()
{
    // DataSet stays closed when Load found no object or node.
    if (!DataSet.Active()) return;
    if (DataSet.State() != dsEdit && DataSet.State() != dsInsert) DataSet.Edit();
    for (const EdgeFields &edge : kEdges) {
        DataSet.FieldByName(edge.Id)->SetAsInteger(kNone);
        DataSet.FieldByName(edge.Side)->SetAsBoolean(false);
    }
    DataSet.Post();
}

void TEditAnchorsForm::Store()
{
    // Posts any edit still open, such as one left by AnchorChanged, so the fields read below hold
    // what the controls show.
    DataSet.CheckBrowseMode();
    // Each ID is turned back into an object through ObjectOf; an ID that no longer fits the list
    // gives null.
    const auto objectOf = [this](const QString &idField) { return ObjectOf(DataSet.FieldByName(idField)->AsInteger()); };
    m_object->AnchorTop = objectOf(kTopId);
    m_object->AnchorLeft = objectOf(kLeftId);
    m_object->AnchorRight = objectOf(kRightId);
    m_object->AnchorBottom = objectOf(kBottomId);
    m_object->SetAnchorBottomToTopSide(DataSet.FieldByName(kBottomSide)->AsBoolean());
    m_object->SetAnchorRightToLeftSide(DataSet.FieldByName(kRightSide)->AsBoolean());
    m_object->SetAnchorLeftToRightSide(DataSet.FieldByName(kLeftSide)->AsBoolean());
    m_object->SetAnchorTopToBottomSide(DataSet.FieldByName(kTopSide)->AsBoolean());
}

void TEditAnchorsForm::done(int result)
{
    // Only OK on a loaded form writes to the object; any other result leaves the object as it was.
    if (result == mrOk && m_object && m_node && DataSet.Active()) Store();
    TqxEditPopup::done(result);
}
