/*
 * Makes a check box with the given object name and caption, bound to one field of the given data
 * source.
 */
#include "Src/Editor/UI/ViewObjects/BoundControls_QV.h"

#include "platform/data/DbControls.h"

TDBCheckBox *NewDBCheckBox(QWidget *parent, const char *name, const QString &caption, TDataSource &source,
                           const QString &field)
{
    auto *box = new TDBCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setText(caption);
    box->SetDataSource(&source);
    box->SetDataField(field);
    return box;
}
