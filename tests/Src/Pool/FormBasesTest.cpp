/*
 * Shows the shared form base classes and checks their settled state. It covers TqxPopup's fixed
 * size and panel layout, and TqxEditPopup's button geometry and the modal result each way of
 * closing gives. It also covers TqxViewForm clearing panel captions that are exactly "-", and
 * TqxAbstractPrj's modified flag.
 */
#include "Src/Pool/quorixAbstractPrj.h"
#include "Src/Pool/quorixEditPopup.h"
#include "Src/Pool/quorixViewForm.h"
#include "platform/ui/Prompts.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

TEST(FormBases, PopupLayout)
{
    TqxPopup popup;
    popup.show();
    // Processing events lets the shown form finish its layout before any geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.size(), QSize(536, 348));
    // The buttons panel is a 38-pixel strip along the bottom, starting at y = 348 - 38 = 310. The
    // align panel is that strip's right 280 pixels, and the edit panel fills the rest with a
    // 7-pixel inset on every side.
    EXPECT_EQ(popup.ButtonsPanel->geometry(), QRect(0, 348 - 38, 536, 38));
    EXPECT_EQ(popup.ButtonAlignPanel->geometry(), QRect(536 - 280, 0, 280, 38));
    EXPECT_EQ(popup.EditPanel->geometry(), QRect(0, 0, 536, 348 - 38));
    EXPECT_EQ(popup.EditPanel->contentsRect(), QRect(7, 7, 536 - 14, 348 - 38 - 14));
    EXPECT_EQ(popup.EditPanel->BevelOuter(), TPanel::bvNone);
    EXPECT_EQ(popup.ButtonsPanel->BevelOuter(), TPanel::bvNone);
}

TEST(FormBases, EditPopupButtonsGiveTheirModalResults)
{
    TqxEditPopup dlg;
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.ButtonAlignPanel->width(), 168);
    EXPECT_EQ(dlg.OKButton->geometry(), QRect(8, 8, 75, 25));
    EXPECT_EQ(dlg.CancelButton->geometry(), QRect(88, 8, 75, 25));
    EXPECT_EQ(dlg.OKButton->text(), "OK");
    EXPECT_EQ(dlg.CancelButton->text(), "Cancel");
    EXPECT_TRUE(dlg.OKButton->isDefault());
    EXPECT_EQ(dlg.HelpButton->text(), "&Help");
    EXPECT_EQ(dlg.HelpButton->parentWidget(), dlg.ButtonsPanel);
    EXPECT_FALSE(dlg.HelpButton->isVisible());

    // Queues the action to run once exec's event loop has started, then returns the modal result
    // exec ends with.
    const auto run = [&](auto action) {
        QTimer::singleShot(0, &dlg, action);
        return dlg.exec();
    };
    EXPECT_EQ(run([&] { dlg.OKButton->click(); }), mrOk);
    EXPECT_EQ(run([&] { dlg.CancelButton->click(); }), mrCancel);
    // Escape and closing the window both give mrCancel, just like the Cancel button.
    EXPECT_EQ(run([&] { QTest::keyClick(&dlg, Qt::Key_Escape); }), mrCancel);
    EXPECT_EQ(run([&] { dlg.close(); }), mrCancel);
}

TEST(FormBases, ViewFormClearsDashCaptionsOnly)
{
    TqxViewForm form;
    EXPECT_EQ(form.size(), QSize(250, 118));
    EXPECT_FALSE(form.acceptDrops());
    auto *dash = new TPanel(&form);
    dash->SetCaption("-");
    auto *dashBlank = new TPanel(&form);
    dashBlank->SetCaption("- ");
    auto *nested = new TPanel(new QWidget(&form));
    nested->SetCaption("-");
    // FormCreate clears "-" captions at any depth, including inside a child widget, and the
    // cleared top-level panel loses its outer bevel. "- " with a trailing space is left unchanged
    // and raised.
    form.FormCreate();
    EXPECT_EQ(dash->Caption(), "");
    EXPECT_EQ(dash->BevelOuter(), TPanel::bvNone);
    EXPECT_EQ(nested->Caption(), "");
    EXPECT_EQ(dashBlank->Caption(), "- ");
    EXPECT_EQ(dashBlank->BevelOuter(), TPanel::bvRaised);
}

TEST(FormBases, AbstractDocumentKeepsItsModifiedFlag)
{
    TqxAbstractPrj doc;
    EXPECT_FALSE(doc.IsModified());
    // A new document starts unmodified and has no file name.
    EXPECT_TRUE(doc.FileName().isEmpty());
    doc.SetModified(true);
    EXPECT_TRUE(doc.IsModified());
}
