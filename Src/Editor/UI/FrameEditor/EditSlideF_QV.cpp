/*
 * Builds the template-slide text editor: the constructor lays out a toolbar, a scroll box whose
 * container column receives one group box per linked text object, and a hidden store button. On
 * the first show with a node set, the window maximizes and BuildEditControls makes the inputs,
 * keeping each input and its text object as a pair in m_inputs. StoreTexts writes those pairs
 * back. done, Run and the hidden button all call it, so edits reach the node on closing, before
 * the viewer runs and on demand.
 */
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/SlideTemplate_QV.h"
#include "Src/Editor/UI/FrameEditor/ViewerAccess_QV.h"
#include "Src/Pool/quorixError.h"
#include "platform/graphics/FontResolver.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "platform/ui/AppHelp.h"

#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString TEditSlideForm::kPlaceholder = QStringLiteral("<Text goes here>");

TEditSlideForm::TEditSlideForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditSlideForm"));
    AppHelp::SetHelpContext(this, HelpContexts::TemplateSlideEditor);
    setWindowTitle(QStringLiteral("Edit Slide"));
    setFont(FontResolver::ToQFont(TFont()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildMenus();

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    sbFileNew = new QToolButton(toolBar);
    sbFileNew->setObjectName(QStringLiteral("sbFileNew"));
    sbFileNew->setText(QStringLiteral("Prev."));
    sbFileNew->setToolTip(QStringLiteral("Run"));
    toolBar->addWidget(sbFileNew);
    layout->addWidget(toolBar);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The container takes the scroll box's client size.
    ScrollBox->setWidgetResizable(true);
    // Made without a parent: the scroll area takes it over in setWidget below.
    EditControlsContainerPanel = new QWidget;
    EditControlsContainerPanel->setObjectName(QStringLiteral("EditControlsContainerPanel"));
    auto *column = new QVBoxLayout(EditControlsContainerPanel);
    // The stretch stays last because group boxes are inserted at index 0, above it. The boxes
    // gather at the top and the free space falls below them.
    column->addStretch(1);
    ScrollBox->setWidget(EditControlsContainerPanel);
    layout->addWidget(ScrollBox, 1);

    Button1 = new QPushButton(QStringLiteral("Store"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { StoreTexts(); });
    connect(sbFileNew, &QToolButton::clicked, this, [this] { Run(); });
}

// Each action is also added to the dialog itself, so its shortcut (Ctrl+R for Run) works from
// anywhere in the window, even for items in menus whose title is hidden.
void TEditSlideForm::BuildMenus()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // Relies on the layout the constructor made before calling this; without it layout() would be
    // null.
    layout()->setMenuBar(menuBar);
    const auto item = [this](QMenu *menu, const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        menu->addAction(action);
        addAction(action);
        return action;
    };
    const auto hiddenMenu = [menuBar](const char *name, const QString &caption) {
        QMenu *menu = menuBar->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setVisible(false);
        return menu;
    };
    QMenu *edit = hiddenMenu("Edit1", QStringLiteral("&Edit"));
    item(edit, "Cut1", QStringLiteral("Cu&t"));
    item(edit, "Copy1", QStringLiteral("&Copy"));
    item(edit, "Paste1", QStringLiteral("&Paste"));

    QMenu *slide = menuBar->addMenu(QStringLiteral("&Slide"));
    slide->setObjectName(QStringLiteral("Slide1"));
    Test1 = item(slide, "Test1", QStringLiteral("Run (Test)..."));
    Test1->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    Setbackground1 = item(slide, "Setbackground1", QStringLiteral("Edit background..."));
    Editstyles1 = item(slide, "Editstyles1", QStringLiteral("Edit styles..."));
    Layout1 = item(slide, "Layout1", QStringLiteral("Edit as frame..."));
    item(slide, "Changetemplate1", QStringLiteral("Change template..."))->setVisible(false);
    item(slide, "Associatebullit1", QStringLiteral("Associate bullit to thingy"))->setVisible(false);
    item(slide, "Autobullit1", QStringLiteral("Autobullit newlines"))->setVisible(false);
    connect(Editstyles1, &QAction::triggered, this, [this] { EditStyles(); });
    connect(Layout1, &QAction::triggered, this, [this] { EditAsFrame(); });
    connect(Test1, &QAction::triggered, this, [this] { Run(); });

    hiddenMenu("View1", QStringLiteral("&View"));
    hiddenMenu("Help1", QStringLiteral("&Help"));
}

void TEditSlideForm::showEvent(QShowEvent *event)
{
    // Only the first show builds the inputs; a later show after a hide would otherwise add a
    // second set of boxes. Without a node, nothing is built and m_shown stays false, so a show
    // after SetNode still builds.
    if (!m_shown && m_node) {
        m_shown = true;
        // Sized to the primary screen's free area, and also maximized.
        if (QScreen *screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        BuildEditControls();
    }
    QDialog::showEvent(event);
}

// Kinds 1 to 3 are the ones BuildDefaultSlideTemplate gives its headline, main text and footer. If
// the error call returns, the box gets an empty title.
QString TEditSlideForm::LinkKindToScreenText(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Headline");
    case 2: return QStringLiteral("Main text");
    case 3: return QStringLiteral("Footer");
    }
    GetQxError().ProgramError(QStringLiteral("A678781"),
                              GetQxError().MakeContext(*this, QStringLiteral("LinkKindToScreenText")));
    return QString();
}

void TEditSlideForm::BuildEditControls()
{
    // A slide with no objects, or with only the untouched background and border every new slide
    // has, gets the default headline, main text and footer, so there are texts to edit.
    if (IsEmptySlide(*m_node)) BuildDefaultSlideTemplate(*m_node);
    TQVObjectList &objects = m_node->Objects();
    QWidget *first = nullptr;
    // Walks from the last object to the first, and the tab order counts from the end; non-text
    // objects are skipped but still count. In the default layout (background, border, headline,
    // spacer, main text, footer), the footer gets 0, the main text 1 and the headline 3. first is
    // then the footer's box, which ends lowest.
    for (int i = objects.Count() - 1; i >= 0; --i) {
        auto *text = dynamic_cast<TQVTextObject *>(objects.GetObject(i));
        if (!text) continue;
        QWidget *input = ProduceEditPanelOn(text, objects.Count() - 1 - i);
        if (!first) first = input;
    }
    // Without a text object the window itself keeps the focus.
    if (first)
        first->setFocus();
    else
        setFocus();
}

QWidget *TEditSlideForm::ProduceEditPanelOn(TQVTextObject *text, int tabOrder)
{
    const int kind = text->GetLinkElementKind();
    auto *group = new QGroupBox(LinkKindToScreenText(kind), EditControlsContainerPanel);
    group->setObjectName(QStringLiteral("GroupBox%1").arg(tabOrder));
    // An empty text shows the placeholder; StoreTexts turns it back into the empty text.
    const QString shown = text->GetText().isEmpty() ? kPlaceholder : text->GetText();
    QWidget *input = nullptr;
    // Headline and footer get a single line placed by hand in a box of fixed height. The main text
    // fills its box through a layout and can grow.
    if (kind == 1 || kind == 3) {
        group->setFixedHeight(48);
        auto *edit = new QLineEdit(shown, group);
        edit->setGeometry(8, 16, 200, edit->sizeHint().height());
        input = edit;
    } else if (kind == 2) {
        auto *memo = new QPlainTextEdit(group);
        // The memo's lines are the text's lines, as CR LF.
        memo->setPlainText(QString(shown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        auto *fill = new QVBoxLayout(group);
        fill->addWidget(memo);
        group->setMinimumHeight(160);
        input = memo;
    } else {
        GetQxError().ProgramError(QStringLiteral("A567567567"),
                                  GetQxError().MakeContext(*this, QStringLiteral("ProduceEditPanelOn")));
    }
    input->setObjectName(QStringLiteral("TextEdit%1").arg(tabOrder));
    // Made from the last object to the first, each box goes above the ones
    // made before it: the boxes stand in the slide's order.
    static_cast<QVBoxLayout *>(EditControlsContainerPanel->layout())->insertWidget(0, group);
    group->show();
    // Both pointers are guarded, so a control or object destroyed before StoreTexts runs is
    // skipped rather than written to.
    m_inputs.push_back({input, text});
    return input;
}

void TEditSlideForm::StoreTexts()
{
    for (const Input &in : m_inputs) {
        if (!in.Control || !in.Object) continue;
        // Stays empty for a control that is neither kind, which then clears its object's text.
        QString value;
        if (auto *edit = qobject_cast<QLineEdit *>(in.Control))
            value = edit->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(in.Control))
            value = memo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        // The whole value is compared: a box reading exactly the placeholder stores the empty
        // text, while one with more text around it stores all of it.
        in.Object->SetText(value == kPlaceholder ? QString() : value);
    }
}

void TEditSlideForm::done(int result)
{
    // Accept, reject, Escape and the close button all end in done, so the texts are stored even
    // when the window is cancelled.
    StoreTexts();
    QDialog::done(result);
}

void TEditSlideForm::EditStyles()
{
    TEditSlideObjStylesPopup popup;
    popup.SetFrameNode(*m_node);
    popup.exec();
}

void TEditSlideForm::Run()
{
    // The texts go in first, so the sizing and layout that follow, and then the viewer, work on
    // what the boxes now show.
    StoreTexts();
    m_node->Objects().AutoSizeObjects();
    m_node->LayoutObjects();
    ViewerAccess::ShowFrame(m_node);
}

void TEditSlideForm::EditAsFrame()
{
    // The complex-slide editor takes the slide's objects onto its canvas:
    // a viewer still showing them lets go first.
    ViewerAccess::Close();
    // Modal and on the stack, on the same node. Text objects it deletes leave null Object pointers
    // here, which StoreTexts skips.
    TEditFrameForm form(this);
    form.SetNode(m_node);
    form.exec();
}
