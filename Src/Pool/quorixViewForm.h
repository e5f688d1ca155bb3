#pragma once
// The base of the dockable view windows (the editor's preview window): a
// 250 x 118 form onto which nothing can be dragged or dropped. Descendants
// call FormCreate once their controls exist: panels captioned exactly "-"
// (the designer's way of saying "no caption") lose the caption and their
// outer bevel.
#include <QWidget>

class TqxViewForm : public QWidget {
    Q_OBJECT
public:
    explicit TqxViewForm(QWidget *parent = nullptr);

    void FormCreate();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
