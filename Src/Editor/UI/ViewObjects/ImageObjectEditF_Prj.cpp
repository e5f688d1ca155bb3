/*
 * Builds the picture object's dialog by adding a picture panel above the shared settings and
 * chaining each step to the base. Load binds the base's object first and then binds the picture
 * panel to the same object as a picture object. SaveTo writes the picture values before the shared
 * ones. Showing the dialog sets its title and draws the picture.
 */
#include "Src/Editor/UI/ViewObjects/ImageObjectEditF_Prj.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/UI/ViewObjects/EditImageObjF_QV.h"
#include "Src/Editor/UI/ViewObjects/EditMediaObjF_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"

#include <QBoxLayout>
#include <QShowEvent>

TImageObjectEditForm::TImageObjectEditForm(QWidget *parent) : TMediaObjectEditForm(parent)
{
    setObjectName(QStringLiteral("ImageObjectEditForm"));
    ImagePanel = new TEditImageObjForm(this);
    ImagePanel->hide();
    // Index 0 puts the picture panel above the shared panel, which the base constructor has
    // already placed in EditPanel's column; the cast relies on that column being a box layout.
    static_cast<QBoxLayout *>(EditPanel->layout())->insertWidget(0, ImagePanel->MainPanel, 0);
    resize(536, 520);
}

void TImageObjectEditForm::Load()
{
    TMediaObjectEditForm::Load();
    // The reference cast throws std::bad_cast when the edited object is not a picture object.
    ImagePanel->Bind(dynamic_cast<TQVImageObject &>(MediaObject()));
}

void TImageObjectEditForm::PrepareUI()
{
    MediaPanel->ApplyRules();
    ImagePanel->ApplyRules();
}

void TImageObjectEditForm::SaveTo(TPropValueList &list)
{
    ImagePanel->SaveTo(list);
    TMediaObjectEditForm::SaveTo(list);
}

void TImageObjectEditForm::showEvent(QShowEvent *event)
{
    TMediaObjectEditForm::showEvent(event);
    // Show events from the window system, and a panel that was never bound, skip the title and
    // picture, since both need the bound object.
    if (event->spontaneous() || !ImagePanel->Object()) return;
    setWindowTitle(MediaObject().GetIsBackground() ? QStringLiteral("Edit Background")
                                                   : QStringLiteral("Edit Image Object"));
    // A picture that fails to show is reported, and the dialog opens anyway.
    try {
        ImagePanel->ShowPicture();
    } catch (const std::exception &e) {
        TopLevel::ShowException(e);
    }
}
