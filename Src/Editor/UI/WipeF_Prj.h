#pragma once
// The wipe-group editor's window: the groups, a group's contents and the
// settings of the selected or a new wipe. It is registered so that the
// (disabled, hidden) Wipes command could open it; editing the catalogue is
// not offered, so its controls do nothing.
#include <QDialog>

class TWipesForm : public QDialog {
    Q_OBJECT
public:
    TWipesForm();
};
