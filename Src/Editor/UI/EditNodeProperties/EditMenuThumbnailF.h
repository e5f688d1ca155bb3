#pragma once
// The settings dialog of a menu (index) slide: the base dialog's settings,
// the layout of the thumbnail grid, the options of its web page and, on the
// background page, the picture and the settings of the menu's background
// object. Nothing of the background is written before OK.
#include "Src/Editor/UI/EditNodeProperties/EditThumbnailF.h"

class QComboBox;
class QTabWidget;
class TEditImageObjForm;
class TEditMediaObjForm;

class TEditMenuThumbnailForm : public TEditThumbnailForm {
    Q_OBJECT
public:
    TEditMenuThumbnailForm();

    // The layout templates offered (file names without folder).
    QStringList LayoutTemplates() const;
    void BrowseButtonClick();

    QTabWidget *PageControl;
    QWidget *LayoutTabSheet;
    QWidget *HtmlTabSheet;
    QWidget *BackgroundTabSheet;
    QComboBox *LayoutTemplateComboBox;
    QPushButton *BrowseButton;
    // Made when the dialog shows, on the menu's background object.
    TEditImageObjForm *ImagePanel = nullptr;
    TEditMediaObjForm *MediaPanel = nullptr;

protected:
    void LoadSpecific(TPropValueList &list) override;
    void Store() override;
    void showEvent(QShowEvent *event) override;

private:
    void MakeBackgroundPanels();
    void TemplateChosen(int index);
};
