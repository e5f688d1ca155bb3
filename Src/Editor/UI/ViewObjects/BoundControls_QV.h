#pragma once
// The settings dialogs' check boxes: each named, captioned and bound to a
// field of the dialog's record.
#include <QString>

class QWidget;
class TDataSource;
class TDBCheckBox;

TDBCheckBox *NewDBCheckBox(QWidget *parent, const char *name, const QString &caption, TDataSource &source,
                           const QString &field);
