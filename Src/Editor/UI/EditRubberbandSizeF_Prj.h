#pragma once
// The crop dialog's size prompt: a new width and height for the rubber band,
// each a whole number up to 100000. The record is in edit state from the
// start; the opener puts the current size into the fields, and after OK reads
// them back (OK posts the record: a refused or missing value keeps the dialog
// open). Cancel closes at once, without posting.
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Pool/quorixEditPopup.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSource.h"

class TDBEdit;
class TField;

class TEditRubberbandForm : public TqxEditPopup, public IRubberbandSizeDialog {
    Q_OBJECT
public:
    TEditRubberbandForm();

    TvrnMemTable MemTable; // Width, Height
    TDataSource DataSource{&MemTable};
    TField *DataSetWidth;
    TField *DataSetHeight;
    TDBEdit *WidthDBEdit;
    TDBEdit *HeightDBEdit;

    void done(int result) override;

    // The crop dialog's view of the two fields.
    void SetDataSetSize(const QSize &size) override;
    QSize DataSetSize() const override;
};
