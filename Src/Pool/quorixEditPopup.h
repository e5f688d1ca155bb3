#pragma once
// The base of the editor's settings dialogs: OK and Cancel at the right of
// the buttons' row (OK is the default button, Escape is Cancel), and a hidden
// Help button at its left that descendants may show.
#include "Src/Pool/quorixPopup.h"

#include <QPushButton>

class TqxEditPopup : public TqxPopup {
    Q_OBJECT
public:
    explicit TqxEditPopup(QWidget *parent = nullptr);

    QPushButton *OKButton;
    QPushButton *CancelButton;
    QPushButton *HelpButton;
};
