// The template-slide editor: the input boxes of the linked texts, the
// placeholder, storing, the default layout of an empty slide and its wrong
// link kinds.
#include "FrameEditorFixture.h"
#include "Src/Editor/PreferenceStyles.h"
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "Src/Editor/UI/FrameEditor/FrameEditControl_QV.h"
#include "Src/Editor/UI/FrameEditor/SlideTemplate_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QTimer>

#include <functional>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Every test starts from a new kind-5 slide that holds only what AddSlide puts in it.
class EditSlideForm : public FrameEditorTest {
protected:
    TFrameNodeData *slide = AddSlide(5);

    std::unique_ptr<TEditSlideForm> Open()
    {
        // The form is returned so the test decides when it closes; the window's activation is not
        // awaited.
        auto form = std::make_unique<TEditSlideForm>();
        form->SetNode(slide);
        form->show();
        return form;
    }
    std::vector<TQVTextObject *> Texts(TFrameNodeData *node)
    {
        std::vector<TQVTextObject *> texts;
        // Text objects are kept in list order and every other object is skipped, so indices here
        // are not slide indices.
        for (int i = 0; i < node->GetObjectCount(); ++i)
            if (auto *t = dynamic_cast<TQVTextObject *>(node->GetObject(i))) texts.push_back(t);
        return texts;
    }
    // The group boxes' captions from top to bottom.
    static QStringList Captions(TEditSlideForm &form)
    {
        QLayout *column = form.EditControlsContainerPanel->layout();
        // The layout is activated first so the boxes have real positions to sort by; findChildren
        // gives no visual order.
        column->activate();
        QList<QGroupBox *> boxes = form.EditControlsContainerPanel->findChildren<QGroupBox *>();
        std::sort(boxes.begin(), boxes.end(), [](QGroupBox *x, QGroupBox *y) { return x->y() < y->y(); });
        QStringList captions;
        for (QGroupBox *box : boxes) captions << box->title();
        return captions;
    }
};

} // namespace

TEST_F(EditSlideForm, AnEmptySlideGetsTheDefaultLayoutWhichIsSaved)
{
    ASSERT_TRUE(IsEmptySlide(*slide)); // a new slide: background and empty border
    auto form = Open();
    // Six objects, three of them text.
    ASSERT_EQ(slide->GetObjectCount(), 6);
    auto *background = dynamic_cast<TQVMediaObject *>(slide->GetObject(0));
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->GetIsBackground());
    EXPECT_EQ(background->GetBkgColor(), TColor(0xFFFFFF));
    auto *border = dynamic_cast<TQVBorderObject *>(slide->GetObject(1));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetLeftSize(), 30);
    EXPECT_EQ(border->geometry(), QRect(0, 0, slide->GetFrameWidth(), slide->GetFrameHeight()));
    const std::vector<TQVTextObject *> texts = Texts(slide);
    ASSERT_EQ(texts.size(), 3u);
    // The link kinds follow list order: 1, 2 and 3.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(texts[size_t(k)]->GetLinkElementKind(), k + 1);
        EXPECT_TRUE(texts[size_t(k)]->GetTransparent());
        EXPECT_EQ(texts[size_t(k)]->parentWidget(), border);
    }
    // Laid out inside the border's margins, top to bottom.
    EXPECT_EQ(texts[0]->GetLeft(), 30);
    EXPECT_EQ(texts[0]->GetTop(), 30);
    EXPECT_EQ(texts[0]->GetRight(), slide->GetFrameWidth() - 30);
    EXPECT_EQ(texts[2]->GetBottom(), slide->GetFrameHeight() - 30);
    // The footer is 20 high and ends 30 above the bottom, so it begins at height - 50, which is
    // where the main text ends.
    EXPECT_EQ(texts[2]->GetHeight(), 20);
    EXPECT_EQ(texts[1]->GetTop(), texts[0]->GetBottom() + 30);
    EXPECT_EQ(texts[1]->GetBottom(), texts[2]->GetTop());
    EXPECT_EQ(Captions(*form), (QStringList{"Headline", "Main text", "Footer"}));
    // The form is closed before saving so the objects are back with the node.
    form->done(QDialog::Accepted);

    project.SaveToFile(dir + "/template.qvp");
    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(dir + "/template.qvp", true);
    auto *again = dynamic_cast<TFrameNodeData *>(loaded.GetNode(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetKind(), 5);
    ASSERT_EQ(again->GetObjectCount(), 6);
    const std::vector<TQVTextObject *> reloaded = Texts(again);
    ASSERT_EQ(reloaded.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(reloaded[size_t(k)]->GetLinkElementKind(), k + 1);
        // The parent link is rebuilt from the file to the reloaded slide's own border.
        EXPECT_EQ(reloaded[size_t(k)]->GetParentObject(), again->GetObject(1));
    }
    // The main text's bottom is anchored to the footer, which is also true after the reload.
    EXPECT_EQ(reloaded[1]->AnchorBottom, reloaded[2]);
    // Once saved with texts, the slide is no longer empty, so opening it again adds no second
    // layout.
    EXPECT_FALSE(IsEmptySlide(*again));
}

TEST_F(EditSlideForm, ASlideWithoutAnyObjectGetsTheLayoutToo)
{
    // With no background and no border either, the slide still counts as empty and gets all six
    // objects.
    slide->Objects().Clear();
    auto form = Open();
    EXPECT_EQ(slide->GetObjectCount(), 6);
    EXPECT_EQ(Texts(slide).size(), 3u);
}

TEST_F(EditSlideForm, EmptyTextsShowThePlaceholderAndStoreNothing)
{
    auto form = Open();
    const std::vector<TQVTextObject *> texts = Texts(slide);
    // The headline's box is found by its object name; the memo is found by its type, as the only
    // plain-text box.
    auto *headline = form->findChild<QLineEdit *>("TextEdit3");
    auto *memo = form->findChild<QPlainTextEdit *>();
    ASSERT_NE(headline, nullptr);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(headline->text(), "<Text goes here>");
    EXPECT_EQ(memo->toPlainText(), "<Text goes here>");
    // The box made first (the footer's, the last text object) has the focus.
    EXPECT_EQ(form->focusWidget(), form->findChild<QLineEdit *>("TextEdit0"));

    memo->setPlainText("First line\nSecond line");
    // Button1 stores the boxes: the placeholder is stored as an empty text, and the memo's line
    // breaks become CR LF.
    form->Button1->click();
    EXPECT_EQ(texts[0]->GetText(), "");
    EXPECT_EQ(texts[1]->GetText(), "First line\r\nSecond line");
    headline->setText("Title");
    // Rejecting still stores what was typed.
    form->done(QDialog::Rejected);
    EXPECT_EQ(texts[0]->GetText(), "Title");
    EXPECT_EQ(texts[2]->GetText(), "");
}

TEST_F(EditSlideForm, ExistingTextsAreShownInTheirBoxes)
{
    // The layout is built before the form opens, so the form finds texts and adds none.
    BuildDefaultSlideTemplate(*slide);
    Texts(slide)[0]->SetText("Hello");
    Texts(slide)[1]->SetText("a\r\nb");
    auto form = Open();
    EXPECT_EQ(form->findChild<QLineEdit *>("TextEdit3")->text(), "Hello");
    // CR LF shows as a plain line break in the box.
    EXPECT_EQ(form->findChild<QPlainTextEdit *>()->toPlainText(), "a\nb");
    form->done(QDialog::Accepted);
    // Accepting stores it back as CR LF, so the text comes back as it went in.
    EXPECT_EQ(Texts(slide)[1]->GetText(), "a\r\nb");
}

TEST_F(EditSlideForm, LinkKindsOutsideTheThreeAreProgramErrors)
{
    // Only 1 to 3 are valid link kinds, and 0 and 4 sit just outside that range on each side.
    for (int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        TFrameNodeData *odd = AddSlide(5);
        auto *text = static_cast<TQVTextObject *>(odd->AddObject(otText, odd->GetObject(1)));
        text->SetLinkElementKind(kind);
        TEditSlideForm form;
        form.SetNode(odd);
        // BuildEditControls is called without showing the form; each bad kind must raise an error
        // whose text holds this code.
        EXPECT_TRUE(MessageOf<EProgError>([&] { form.BuildEditControls(); }).contains("A678781"));
    }
}

TEST_F(EditSlideForm, WithoutATextObjectTheWindowKeepsTheFocus)
{
    slide->AddObject(otImage, slide->GetObject(1));
    auto form = Open();
    // The image makes the slide non-empty, so nothing is added: background, border and image.
    EXPECT_EQ(slide->GetObjectCount(), 3);
    EXPECT_TRUE(Captions(*form).isEmpty());
    EXPECT_TRUE(form->focusWidget() == nullptr || form->focusWidget() == form.get());
}

TEST_F(EditSlideForm, EditStylesAndEditAsFrameOpenOnTheSameSlide)
{
    // The styles popup's chain ends at the program defaults.
    std::unique_ptr<TElementStyles> defaults(TPreferenceStyles::CreateDefaultElementStyles(nullptr));
    // The hooks point at defaults only while it lives; they are cleared at the end, before
    // defaults is freed.
    hooks.Styles = defaults.get();
    auto form = Open();
    QStringList opened;
    const auto closeNext = [&opened] {
        // Scheduled before each trigger, the timer fires inside the popup's modal loop, checks the
        // popup, then rejects it.
        QTimer::singleShot(0, [&opened] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            opened << modal->windowTitle();
            if (auto *styles = qobject_cast<TEditSlideObjStylesPopup *>(modal)) {
                EXPECT_NE(styles->Panel(), nullptr);
            }
            if (auto *frameForm = qobject_cast<TEditFrameForm *>(modal)) {
                EXPECT_NE(frameForm->Canvas(), nullptr);
            }
            // Rejecting, not accepting, so neither popup changes the slide.
            static_cast<QDialog *>(modal)->reject();
        });
    };
    closeNext();
    form->Editstyles1->trigger();
    closeNext();
    form->Layout1->trigger();
    // The frame editor's caption is the one an unnamed slide gets, so it opened on this slide.
    EXPECT_EQ(opened, (QStringList{"Edit Element Styles", "Edit Complex Slide - (Unnamed Complex Slide)"}));
    // The frame editor gave the objects back.
    EXPECT_EQ(slide->GetObject(0)->parentWidget(), nullptr);
    form->done(QDialog::Accepted);
    hooks.Styles = nullptr;
}

TEST_F(EditSlideForm, RunStoresTheTextsBeforeTheViewerShowsTheSlide)
{
    // Modal, as its opener shows it.
    auto form = std::make_unique<TEditSlideForm>();
    form->SetNode(slide);
    // With application modality, the viewer must take input above the editor.
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    auto *headline = form->findChild<QLineEdit *>("TextEdit3");
    ASSERT_NE(headline, nullptr);
    headline->setText("Typed");
    // The text the slide's object holds when the viewer window shows.
    struct ShowWatch : QObject {
        std::function<void()> OnShow;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The filter only watches: returning false lets every event go on.
            if (event->type() == QEvent::Show && OnShow) OnShow();
            return false;
        }
    } watch;
    QString textWhenShown;
    bool shown = false;
    watch.OnShow = [&] {
        // Only the first Show counts.
        if (shown) return;
        shown = true;
        textWhenShown = Texts(slide)[0]->GetText();
    };
    // The filter goes on before Run so the viewer's first showing is seen.
    GetViewControllerForm().installEventFilter(&watch);
    form->Run();
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(shown);
    EXPECT_EQ(textWhenShown, "Typed");
    EXPECT_EQ(viewer->Node, static_cast<TQVNodeData *>(slide));
    EXPECT_EQ(viewer->windowModality(), Qt::ApplicationModal) << "takes input above the modal editor";
    // The filter comes off before the viewer is closed and freed, and before watch, a local, is
    // destroyed.
    viewer->removeEventFilter(&watch);
    viewer->close();
    FreeViewControllerForm();
    form->done(QDialog::Accepted);
    EXPECT_EQ(Texts(slide)[0]->GetText(), "Typed");
}

TEST_F(EditSlideForm, ABackgroundOrBorderWithSettingsOfItsOwnIsKeptWhole)
{
    // A new slide, saved and read again, is still empty.
    project.SaveToFile(dir + "/new.qvp");
    {
        TPrjDataSaved loaded;
        loaded.LoadFromIniFile(dir + "/new.qvp", true);
        EXPECT_TRUE(IsEmptySlide(*dynamic_cast<TFrameNodeData *>(loaded.GetNode(0))));
    }
    // Each of these alone is the user's: the slide keeps its two objects.
    const std::vector<std::pair<const char *, std::function<void(TFrameNodeData &)>>> settings = {
        {"background picture",
         [this](TFrameNodeData &s) {
             static_cast<TQVImageObject *>(s.GetObject(0))->SetNormPictFileName(dir + "/sky.jpg");
         }},
        {"transition",
         [](TFrameNodeData &s) {
             auto *background = static_cast<TQVMediaObject *>(s.GetObject(0));
             background->SetWipeGroupIdx(2);
             background->SetWipeIdx(3);
         }},
        {"border", [](TFrameNodeData &s) { static_cast<TQVBorderObject *>(s.GetObject(1))->SetBorderSizes(50, 50, 50, 50); }},
        {"background colour",
         [](TFrameNodeData &s) { static_cast<TQVMediaObject *>(s.GetObject(0))->SetBkgColor(TColor(0x123456)); }},
    };
    // A fresh slide for each setting, so every case has just that one change.
    for (const auto &[name, give] : settings) {
        SCOPED_TRACE(name);
        TFrameNodeData *own = AddSlide(5);
        give(*own);
        EXPECT_FALSE(IsEmptySlide(*own));
        TEditSlideForm form;
        form.SetNode(own);
        // BuildEditControls alone decides on the default layout; a count of 2 means none was
        // added.
        form.BuildEditControls();
        EXPECT_EQ(own->GetObjectCount(), 2);
    }
}

TEST_F(EditSlideForm, ATemplateSlideWithPictureTransitionAndBorderIsSavedWithAllThree)
{
    // A real file on disk for the background to name.
    QImage sky(80, 60, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    ASSERT_TRUE(sky.save(dir + "/sky.jpg"));
    auto *background = static_cast<TQVImageObject *>(slide->GetObject(0));
    background->SetNormPictFileName(dir + "/sky.jpg");
    background->SetWipeGroupIdx(2);
    background->SetWipeIdx(3);
    static_cast<TQVBorderObject *>(slide->GetObject(1))->SetBorderSizes(50, 50, 50, 50);
    // Laid out after the border's sizes change.
    slide->LayoutObjects();
    project.SaveToFile(dir + "/kept.qvp");
    {
        TPrjDataSaved loaded;
        loaded.LoadFromIniFile(dir + "/kept.qvp", true);
        auto *again = dynamic_cast<TFrameNodeData *>(loaded.GetNode(0));
        ASSERT_NE(again, nullptr);
        // Opened and closed in "Edit Slide", then saved.
        {
            // Opened and closed with no edit, so any change in the file comes from the form's own
            // rules.
            TEditSlideForm form;
            form.SetNode(again);
            form.show();
            form.done(QDialog::Accepted);
        }
        loaded.SaveToFile(dir + "/kept.qvp");
    }
    TPrjDataSaved reread;
    reread.LoadFromIniFile(dir + "/kept.qvp", true);
    auto *kept = dynamic_cast<TFrameNodeData *>(reread.GetNode(0));
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->GetObjectCount(), 2);
    auto *bkg = static_cast<TQVImageObject *>(kept->GetObject(0));
    // Only the file name is compared, not the full path.
    EXPECT_EQ(QFileInfo(bkg->GetNormPictFileName()).fileName(), "sky.jpg");
    EXPECT_EQ(bkg->GetWipeGroupIdx(), 2);
    EXPECT_EQ(bkg->GetWipeIdx(), 3);
    auto *border = static_cast<TQVBorderObject *>(kept->GetObject(1));
    EXPECT_EQ(border->GetLeftSize(), 50);
    EXPECT_EQ(border->GetBottomSize(), 50);
}
