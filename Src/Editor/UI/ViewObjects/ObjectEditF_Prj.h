#pragma once
// The base of the dialogs that edit one frame object of a complex slide: it
// remembers the list and the object to edit and runs the protocol Load,
// PrepareUI, show; the descendants fill in the steps and Save on OK.
#include "Src/Pool/quorixEditPopup.h"

class TPropValueList;
class TQVObject;

class TObjectEditForm : public TqxEditPopup {
    Q_OBJECT
public:
    explicit TObjectEditForm(QWidget *parent = nullptr);

    // The dialog's values into the object.
    virtual void Save() {}
    // The dialog from the object.
    virtual void Load() {}
    // Shows and enables the controls that fit the object.
    virtual void PrepareUI() {}
    // Remembers list and object, loads, prepares and shows the dialog
    // modally; true when it was closed with OK.
    virtual bool Execute(TPropValueList &list, TQVObject &object);

protected:
    TPropValueList *m_list = nullptr;
    TQVObject *m_object = nullptr;
};
