#pragma once
// The dialog base: a client area of 536 x 348 centred on the screen, the
// fields' panel EditPanel filling it above a 38 pixel high ButtonsPanel whose
// right part, ButtonAlignPanel (280 wide), holds the buttons. Descendants put
// their fields on EditPanel. The dialog's result is a TModalResult; closing
// it any other way gives mrCancel.
#include "platform/ui/Panel.h"

#include <QDialog>

class TqxPopup : public QDialog {
    Q_OBJECT
public:
    explicit TqxPopup(QWidget *parent = nullptr);

    TPanel *ButtonsPanel;
    TPanel *ButtonAlignPanel;
    TPanel *EditPanel;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};
