#pragma once
// TTagPickDlg: chooses which IPTC fields a file carries. Two lists, the
// fields the file does not hold ("Tags Available:", sorted) and the ones it
// holds ("Used Tags:"); names move between them one selection or all at a
// time. OK adds the used fields to the file's IPTC data (a held value stays)
// and removes the others.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace Metadata {
class TimgData;
}

class TTagPickDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTagPickDlg(QWidget *parent = nullptr);

    // The file's metadata, not owned; set before showing.
    Metadata::TimgData *ImgData = nullptr;

    QListWidget *SrcList;
    QListWidget *DstList;
    QPushButton *IncludeBtn;
    QPushButton *IncAllBtn;
    QPushButton *ExcludeBtn;
    QPushButton *ExAllBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    void FormShow();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExcAllBtnClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MoveSelected(QListWidget *from, QListWidget *to);
    void MoveAll(QListWidget *from, QListWidget *to);
    void SetItem(QListWidget *list, int index);
    void SetButtons();
};
