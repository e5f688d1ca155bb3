// The complex-slide editor: caption, set-up and tear-down, adding by
// clicking, deleting, the menu rules, moving and resizing through the
// designer.
#include "FrameEditorFixture.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/FrameEditControl_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Prompts.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/ExceptionText.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>

namespace {

// Each test gets a fresh slide of the fixture's default kind, but the editor exists only once Open
// runs, so a test may change the slide's objects before the form ever sees them.
class EditFrameForm : public FrameEditorTest {
protected:
    // A default member initializer runs after the base fixture's members are built, so the project
    // that AddSlide adds to already exists here.
    TFrameNodeData *frame = AddSlide();
    std::unique_ptr<TEditFrameForm> form;

    // Index 1 is the object the set-up test expects as the designer's root control, and the tests
    // use it as the parent of the objects they add.
    TQVObject *Border() { return frame->GetObject(1); }
    // The form is shown and activated, and then awaited for up to kHangMs, because Click and Drag
    // send their events through the window's handle.
    void Open()
    {
        form = std::make_unique<TEditFrameForm>();
        form->SetNode(frame);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), TestEnv::kHangMs));
    }
    // An object added as the editor adds it: the kind chosen, then a click
    // at `at` inside parent.
    TQVObject *AddByClick(int kind, QWidget *parent, QPoint at)
    {
        // Adding mode is chosen first; only the click afterwards makes the object.
        form->StartAdding(kind);
        // The count is taken before the click so the check below proves that exactly one object
        // was made.
        const int before = frame->GetObjectCount();
        Click(parent, at);
        EXPECT_EQ(frame->GetObjectCount(), before + 1);
        // Takes the newest object to be the last in the slide's list.
        return frame->GetObject(frame->GetObjectCount() - 1);
    }
    bool Inherited(TQVObject *object, const char *name)
    {
        // True when the named property is not set on the object itself.
        return object->Props().ValueByName(QString::fromLatin1(name))->IsInherited();
    }
};

} // namespace

TEST_F(EditFrameForm, CaptionNamesTheSlideBySignature)
{
    // CaptionFor is static, so the caption can be checked before any form exists; without a
    // signature the placeholder name is used, and with one the signature is quoted.
    EXPECT_EQ(TEditFrameForm::CaptionFor(*frame), "Edit Complex Slide - (Unnamed Complex Slide)");
    frame->SetSignature(QStringLiteral("Sig"));
    EXPECT_EQ(TEditFrameForm::CaptionFor(*frame), "Edit Complex Slide - \"Sig\"");
    Open();
    EXPECT_EQ(form->windowTitle(), "Edit Complex Slide - \"Sig\"");
}

TEST_F(EditFrameForm, SetUpPutsTheSlideOnTheCanvasAndTearDownGivesItBack)
{
    Open();
    // The canvas exists only between set-up and tear-down.
    TFrameEditControl *canvas = form->Canvas();
    ASSERT_NE(canvas, nullptr);
    // The canvas is the scroll box's widget, sized to the slide's frame so that it scrolls as one
    // piece.
    EXPECT_EQ(form->ScrollBox->widget(), canvas);
    EXPECT_EQ(canvas->size(), QSize(frame->GetFrameWidth(), frame->GetFrameHeight()));
    EXPECT_FALSE(canvas->ShowBackground());
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), canvas);
    EXPECT_EQ(form->Designer()->RootControl(), Border());
    // These are process-wide statics on TQVObject, so the tear-down must reset them; the test
    // checks that below.
    EXPECT_EQ(TQVObject::HighlightedObject(), Border());
    EXPECT_EQ(TQVObject::OutlineMode(), 1);
    EXPECT_EQ(frame->GetObject(0)->PrepareLevel(), 2);
    EXPECT_TRUE(Border()->OnMouseDown && Border()->OnClick);

    // Closing the dialog, whatever its result, runs the tear-down.
    form->done(QDialog::Accepted);
    EXPECT_EQ(form->Canvas(), nullptr);
    EXPECT_EQ(form->Designer(), nullptr);
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), nullptr);
    EXPECT_EQ(TQVObject::HighlightedObject(), nullptr);
    // Every object, not just the border, must lose all four mouse handlers and drop back to
    // prepare level 0; the index is streamed so a failure names the object.
    for (int i = 0; i < frame->GetObjectCount(); ++i) {
        TQVObject *o = frame->GetObject(i);
        EXPECT_FALSE(o->OnClick || o->OnMouseDown || o->OnMouseUp || o->OnMouseMove) << i;
        EXPECT_EQ(o->PrepareLevel(), 0) << i;
    }
}

TEST_F(EditFrameForm, TearDownReportsAHandlerThatWasNotGivenBack)
{
    // An object that carries a handler of its own keeps it after the tear-down:
    // the check reports it as a broken hook restore.
    frame->GetObject(1)->OnMouseUp = [](TQVObject *, QMouseEvent *) {};
    Open();
    // The tear-down's check raises EProgError, and MessageOf returns its text.
    const QString message = MessageOf<EProgError>([&] { form->done(QDialog::Rejected); });
    EXPECT_TRUE(message.contains("OnMouseUp assigned")) << message.toStdString();
    EXPECT_TRUE(message.contains("CheckObjectHandlers")) << message.toStdString();
    // The canvas is gone all the same, so the tear-down finished before the check raised.
    EXPECT_EQ(form->Canvas(), nullptr);
    // The object carries no handler of its own once the test ends.
    frame->GetObject(1)->OnMouseUp = nullptr;
}

TEST_F(EditFrameForm, TextClickedIntoAnImageObjectBecomesItsChild)
{
    // The image takes 40,30 to 440,280 inside the border, so a click at 20,35 in its own
    // coordinates lands within it.
    auto *image = static_cast<TQVMediaObject *>(frame->AddObject(otImage, Border()));
    image->SetLeft(40);
    image->SetTop(30);
    image->SetWidth(400);
    image->SetHeight(250);
    Open();
    // With nothing selected, the object menu is off.
    EXPECT_FALSE(form->ObjectMenu->isEnabled());

    TQVObject *text = AddByClick(TEditFrameForm::nkText, image, {20, 35});
    EXPECT_EQ(text->parentWidget(), image);
    EXPECT_EQ(text->GetObjectType(), otText);
    EXPECT_EQ(static_cast<TQVTextObject *>(text)->GetText(), "<Replace text>");
    // 300 x 50 as made; text objects size themselves to their text's height.
    EXPECT_EQ(text->geometry(), QRect(20, 35, 300, static_cast<TQVTextObject *>(text)->ContentBitmap()->Height()));
    // The stored position is relative to the image, the new parent, and not to the border.
    EXPECT_EQ(text->Props().ValueByName("Left")->GetInt(), 20);
    EXPECT_EQ(text->Props().ValueByName("Top")->GetInt(), 35);
    EXPECT_TRUE(Inherited(text, "WipeIdx"));
    EXPECT_TRUE(Inherited(text, "WipeGroupIdx"));
    // The new object is prepared to the same level as the objects that were there when the form
    // opened.
    EXPECT_EQ(text->PrepareLevel(), 2);
    // The new object becomes the selection, which turns on the menu and, for a text object, both
    // actions.
    EXPECT_EQ(form->SelectedObject(), text);
    EXPECT_TRUE(form->ObjectMenu->isEnabled());
    EXPECT_TRUE(form->EditObjectPropertiesAction->isEnabled());
    EXPECT_TRUE(form->EditAnchorsAction->isEnabled());
    // Hooked like the others: the designer's handlers, none of its own.
    EXPECT_TRUE(text->OnMouseDown);

    TQVObject *picture = AddByClick(TEditFrameForm::nkImage, Border(), {500, 300});
    EXPECT_EQ(picture->parentWidget(), Border());
    // With the border as the parent, the position is the click point unchanged.
    EXPECT_EQ(picture->pos(), QPoint(500, 300));
    EXPECT_TRUE(Inherited(picture, "WipeIdx"));
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, PlainAndBorderObjectsHaveAnchorsButNoProperties)
{
    TQVObject *plain = frame->AddObject(otSimple, Border());
    TQVObject *border = frame->AddObject(otBorder, Border());
    border->SetBounds(300, 10, 100, 100);
    Open();
    for (TQVObject *object : {plain, border}) {
        // Each selection updates the menu: anchors are offered, properties are not.
        form->Designer()->Select(object);
        EXPECT_TRUE(form->ObjectMenu->isEnabled());
        EXPECT_TRUE(form->EditAnchorsAction->isEnabled());
        EXPECT_FALSE(form->EditObjectPropertiesAction->isEnabled());
    }
    form->Designer()->Select(nullptr);
    EXPECT_FALSE(form->ObjectMenu->isEnabled());
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, DeletingReRendersFromTheFollowerOrFromTheStart)
{
    // Objects 0 and 1 come with the slide, so the list reads first 2, middle 3, inner 4, last 5.
    auto *first = static_cast<TQVMediaObject *>(frame->AddObject(otText, Border()));
    auto *middle = static_cast<TQVMediaObject *>(frame->AddObject(otText, Border()));
    auto *inner = frame->AddObject(otText, middle); // goes with middle
    auto *last = static_cast<TQVMediaObject *>(frame->AddObject(otText, Border()));
    (void)inner;
    Open();
    // The pictures are compared by pointer: a new pointer means the object was rendered again.
    TBitmap *firstPicture = first->PreparedBitmap();
    TBitmap *lastPicture = last->PreparedBitmap();
    ASSERT_NE(firstPicture, nullptr);

    // The object after middle is its own child, which goes with it.
    form->Designer()->Select(middle);
    form->DeleteSelected();
    // Deleting middle takes inner too, so 6 objects become 4 and last moves from index 5 to 3.
    EXPECT_EQ(frame->GetObjectCount(), 4);
    EXPECT_EQ(frame->GetObject(3), last);
    EXPECT_EQ(first->PreparedBitmap(), firstPicture) << "objects before the deleted one keep their pictures";
    EXPECT_NE(last->PreparedBitmap(), lastPicture) << "the follower is rendered again";
    EXPECT_EQ(last->PrepareLevel(), 2);
    EXPECT_EQ(form->Designer()->SelectedControl(), nullptr);
    EXPECT_FALSE(form->ObjectMenu->isEnabled());

    // The last object: from the start.
    form->Designer()->Select(last);
    // The Delete key goes through the form's own key handling, unlike the direct call above.
    QTest::keyClick(form.get(), Qt::Key_Delete);
    EXPECT_EQ(frame->GetObjectCount(), 3);
    // With no follower, rendering starts over from the beginning, so even first gets a new
    // picture.
    EXPECT_NE(first->PreparedBitmap(), firstPicture);
    EXPECT_EQ(first->PrepareLevel(), 2);
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, ResizingAndMovingChangeTheObjectAndMarkTheSlide)
{
    TQVObject *box = frame->AddObject(otImage, Border());
    box->SetBounds(100, 100, 200, 80);
    box->StoreBounds();
    // The flag is cleared after the set-up so that only the drags below can set it.
    frame->SetModified(false);
    Open();
    form->Designer()->Select(box);
    TCornerThing *corner = form->Designer()->Handle(TCornerThing::BottomRight);
    // The bottom-right handle moved by -50,-30 leaves the top-left corner alone: 200-50 = 150 wide
    // and 80-30 = 50 high.
    Drag(corner, {4, 4}, {-50, -30});
    EXPECT_EQ(box->geometry(), QRect(100, 100, 150, 50));
    EXPECT_EQ(box->Props().ValueByName("Width")->GetInt(), 150);
    EXPECT_EQ(box->Props().ValueByName("Height")->GetInt(), 50);
    EXPECT_TRUE(frame->IsModified());

    frame->SetModified(false);
    const int parentWidth = Border()->width();
    // A drag of three parent widths is clamped, so the box's right edge stops at the parent's
    // right edge: x = parentWidth - 150. The vertical move is 0, so y stays 100.
    Drag(box, {10, 10}, {parentWidth * 3, 0});
    EXPECT_EQ(box->x(), parentWidth - 150);
    EXPECT_EQ(box->y(), 100);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(box->PrepareLevel(), 2);
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, TheTestMenuShowsOnItsKey)
{
    Open();
    // The test and grid menus stay hidden until Ctrl+Shift+T.
    EXPECT_FALSE(form->Test1->menuAction()->isVisible());
    EXPECT_FALSE(form->Grid1->menuAction()->isVisible());
    EXPECT_TRUE(form->AddTextMenuItem->isVisible());
    EXPECT_TRUE(form->AddImageMenuItem->isVisible());
    for (QAction *hidden : {form->AddBorderMenuItem, form->AddSpaceMenuItem, form->AddHTMLMenuItem})
        EXPECT_FALSE(hidden->isVisible());
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(form->Test1->menuAction()->isVisible());
    form->PaintTestModeMenuItem->trigger();
    EXPECT_TRUE(TQVObject::PaintTestMode());
    // The second trigger turns the process-wide flag back off for later tests.
    form->PaintTestModeMenuItem->trigger();
    EXPECT_FALSE(TQVObject::PaintTestMode());
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, TheSelectionShowsItsHandlesOverTheSlide)
{
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, Border()));
    text->SetText(QStringLiteral("Handles"));
    text->SetLeft(100);
    text->SetTop(100);
    text->SetWidth(300);
    // With a white background behind the handle, the "not black" check after deselection cannot
    // pass because of the background.
    static_cast<TQVMediaObject *>(frame->GetObject(0))->SetBkgColor(TColor(0xFFFFFF));
    Open();
    form->Designer()->Select(text);
    // Pending paints run before the grab.
    QApplication::processEvents();
    const QImage shot = form->grab().toImage();
    // grab() pictures the whole form, so the object's points are mapped into the form's
    // coordinates.
    const QPoint corner = text->mapTo(form.get(), QPoint(0, 0));
    // The TopLeft handle is centred on the corner: white there, its black
    // outline 4 pixels up and to the left.
    EXPECT_EQ(shot.pixelColor(corner), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(corner - QPoint(4, 4)), QColor(Qt::black));
    // The handle on the middle of the right side has its outline 4 pixels down and to the right.
    const QPoint right = text->mapTo(form.get(), QPoint(text->width(), text->height() / 2));
    EXPECT_EQ(shot.pixelColor(right), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(right + QPoint(4, 4)), QColor(Qt::black));

    form->Designer()->Select(nullptr);
    QApplication::processEvents();
    EXPECT_NE(form->grab().toImage().pixelColor(corner - QPoint(4, 4)), QColor(Qt::black));
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, AnEditedObjectIsComposedAgainPlayedInAndSelected)
{
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, Border()));
    auto *after = static_cast<TQVMediaObject *>(frame->AddObject(otText, Border()));
    // Object 0 comes before the edited text in the list.
    auto *before = static_cast<TQVMediaObject *>(frame->GetObject(0));
    Open();
    TBitmap *backgroundPicture = before->PreparedBitmap();
    text->SetTVTextBkgColor(TColor(0x0000FF));
    text->SetBkgColor(TColor(0x00FF00));
    text->SetText(QStringLiteral("Changed"));
    // The properties were changed directly above; ApplyObjectEdit composes the object again from
    // them.
    form->ApplyObjectEdit(*text);
    // The box behind the lines takes the object's colour (the text's
    // rendering may then nudge its red a little off the transparent colour).
    EXPECT_EQ(int(text->GetTVTextBkgColor()) & 0xFFFF00, 0x00FF00);
    EXPECT_EQ(before->PreparedBitmap(), backgroundPicture) << "objects before it keep their pictures";
    for (TQVObject *o : {static_cast<TQVObject *>(text), static_cast<TQVObject *>(after)}) {
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(o->PrepareLevel(), 2);
    }
    EXPECT_EQ(form->SelectedObject(), text);
    // The selection handles are parented to the selected object's parent.
    EXPECT_EQ(form->Designer()->Handle(TCornerThing::TopLeft)->parentWidget(), Border());
    form->done(QDialog::Accepted);
}

TEST_F(EditFrameForm, ThePropertyDialogsPreviewHereAndApplyOnOk)
{
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(otText, Border()));
    text->SetLeft(40);
    text->SetTop(40);
    Open();
    QStringList opened;
    const auto answer = [&opened](int result) {
        // The zero-delay timer fires inside the modal dialog's own event loop, started by the
        // trigger that follows, and closes the dialog with the given result.
        QTimer::singleShot(0, [&opened, result] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            opened << dialog->windowTitle();
            dialog->done(result);
        });
    };
    // Cancel: rendered again as it is; the box behind the lines keeps its colour.
    text->SetTVTextBkgColor(TColor(0x0000FF));
    text->SetBkgColor(TColor(0x00FF00));
    form->Designer()->Select(text);
    answer(mrCancel);
    form->EditObjectPropertiesAction->trigger();
    // After Cancel, 0x0000FF masks to 0, so the object's 0x00FF00 was not taken.
    EXPECT_EQ(int(text->GetTVTextBkgColor()) & 0xFFFF00, 0);
    EXPECT_EQ(text->PrepareLevel(), 2);
    // OK: applied as an edit, selected again.
    answer(mrOk);
    form->EditObjectPropertiesAction->trigger();
    EXPECT_EQ(int(text->GetTVTextBkgColor()) & 0xFFFF00, 0x00FF00);
    EXPECT_EQ(form->SelectedObject(), text);
    // The background's dialog.
    answer(mrCancel);
    form->EditBackgroundMenuItem->trigger();
    // Two text dialogs and then the background's, which has a title of its own.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.value(0), "Edit Text Object");
    EXPECT_EQ(opened.value(1), "Edit Text Object");
    EXPECT_NE(opened.value(2), "Edit Text Object");
    EXPECT_EQ(frame->GetObject(0)->PrepareLevel(), 2);
    form->done(QDialog::Accepted);
}
