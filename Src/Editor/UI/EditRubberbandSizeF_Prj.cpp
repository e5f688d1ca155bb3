/*
 * Implements the rubber-band size prompt on a one-record memory table with two integer fields,
 * Width and Height, each bound to an edit. The constructor leaves the record in edit state.
 * SetDataSetSize writes the opener's size into the fields, done posts them on OK, and DataSetSize
 * reads them back as a QSize.
 */
#include "Src/Editor/UI/EditRubberbandSizeF_Prj.h"

#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"

#include <QFormLayout>

namespace {
constexpr int kLargest = 100000;
}

TEditRubberbandForm::TEditRubberbandForm()
{
    setObjectName(QStringLiteral("EditRubberbandForm"));
    for (const char *name : {"Width", "Height"}) MemTable.FieldDefs().Add(QString::fromLatin1(name), ftInteger, 0, true);
    MemTable.Open();
    DataSetWidth = MemTable.FieldByName(QStringLiteral("Width"));
    DataSetHeight = MemTable.FieldByName(QStringLiteral("Height"));
    // With this cap, a typed value above 100000, for example 100001, is refused when the record is
    // posted.
    for (TField *f : {DataSetWidth, DataSetHeight}) static_cast<TIntegerField *>(f)->MaxValue = kLargest;

    auto *form = new QFormLayout(EditPanel);
    const auto edit = [this, form](const char *name, const QString &caption, const QString &field) {
        auto *e = new TDBEdit(EditPanel);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(&DataSource);
        e->SetDataField(field);
        form->addRow(caption, e);
        return e;
    };
    WidthDBEdit = edit("WidthDBEdit", QStringLiteral("New Width"), QStringLiteral("Width"));
    HeightDBEdit = edit("HeightDBEdit", QStringLiteral("New Height"), QStringLiteral("Height"));
    resize(300, 140);
    // Edit state is entered last, after the fields and edits exist, so SetDataSetSize can write
    // into the record without another call.
    MemTable.Edit();
}

void TEditRubberbandForm::done(int result)
{
    if (result == mrOk) {
        try {
            // The edits' text goes into the record first, so a value that is still being typed is
            // posted too.
            MemTable.UpdateRecord();
            MemTable.Post();
        } catch (const std::exception &e) {
            // A value the record refuses: the user corrects it first.
            TopLevel::ShowException(e);
            return;
        }
    }
    TqxEditPopup::done(result);
}

void TEditRubberbandForm::SetDataSetSize(const QSize &size)
{
    DataSetWidth->SetAsInteger(size.width());
    DataSetHeight->SetAsInteger(size.height());
}

QSize TEditRubberbandForm::DataSetSize() const { return QSize(DataSetWidth->AsInteger(), DataSetHeight->AsInteger()); }
