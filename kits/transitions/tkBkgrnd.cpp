/*
 * Background options for a control: opacity, a picture with a placement mode, a background form
 * rendered behind it, and a glass tint. Options of nested controls link into a tree: SetControl
 * joins the nearest ancestor's options and adopts the nearest descendants'. An aspect whose parent
 * flag is set reads its values from the first ancestor that does not inherit it. Setters change
 * their own value and propagate down through inheriting children, repainting each; visibility
 * switches repaint only their own control. PaintControlBackground composes the layers in an
 * off-screen buffer and draws it with the caller's painter.
 */
#include "kits/transitions/tkBkgrnd.h"

#include "kits/transitions/tkBlndWk.h"
#include "kits/transitions/tkRenderBitmaps.h"
#include "kits/transitions/tkRenderTree.h"

#include "platform/graphics/Bitmap.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

TFCBackgroundOptions *BackgroundOptionsOf(QWidget *control)
{
    // Looks at the control itself, then at its non-widget children; null, or no holder, gives
    // null.
    if (!control) return nullptr;
    if (auto *holder = dynamic_cast<IBackgroundOptionsHolder *>(control)) return holder->BackgroundOptions();
    // A component serving the control (the form transitions of a form).
    for (QObject *o : control->children()) {
        if (o->isWidgetType()) continue;
        if (auto *holder = dynamic_cast<IBackgroundOptionsHolder *>(o)) return holder->BackgroundOptions();
    }
    return nullptr;
}

TFCBackgroundOptions::TFCBackgroundOptions() = default;

TFCBackgroundOptions::~TFCBackgroundOptions()
{
    // Unlinks both ways so no parent or child keeps a pointer to these options.
    LeaveParent();
    ReleaseChildren();
}

void TFCBackgroundOptions::Assign(const TFCBackgroundOptions &source)
{
    if (&source == this) return;
    // Parent flags go first and own values are copied only where not inherited: SetPicture and the
    // glass setters clear their parent flag, so copying them after an inherited flag would undo
    // it.
    SetParentOpaque(source.m_parentOpaque);
    if (!m_parentOpaque) SetOpaque(source.m_opaque);
    SetPictureVisible(source.m_pictureVisible);
    SetParentPicture(source.m_parentPicture);
    if (!m_parentPicture) {
        SetPicture(source.m_picture);
        SetPictureMode(source.m_pictureMode);
    }
    SetBkgrndFormVisible(source.m_bkgrndFormVisible);
    SetParentBkgrndForm(source.m_parentBkgrndForm);
    // The form is recreated from the class only when the source has one; instances are never
    // shared.
    if (!m_parentBkgrndForm && source.m_bkgrndForm && source.m_formClass) SetBkgrndFormClass(source.m_formClass);
    SetGlassVisible(source.m_glassVisible);
    SetParentGlass(source.m_parentGlass);
    if (!m_parentGlass) {
        SetGlassColor(source.m_glassColor);
        SetGlassTranslucency(source.m_glassTranslucency);
    }
}

// --- Settings.

bool TFCBackgroundOptions::Opaque() const
{
    // Opaque inherits only while the parent options' control is this control's direct parent
    // widget; otherwise the own value counts.
    if (m_parentOpaque && m_parent && m_control && m_parent->m_control && m_parent->m_control == m_control->parentWidget())
        return m_parent->Opaque();
    return m_opaque;
}

void TFCBackgroundOptions::SetOpaque(bool v)
{
    if (v == m_opaque) return;
    m_opaque = v;
    Repaint();
}

void TFCBackgroundOptions::SetParentOpaque(bool v)
{
    m_parentOpaque = v;
    Propagate(Aspect::Opaque);
}

void TFCBackgroundOptions::SetBkgrndFormVisible(bool v)
{
    if (v == m_bkgrndFormVisible) return;
    m_bkgrndFormVisible = v;
    Repaint();
}

void TFCBackgroundOptions::SetParentBkgrndForm(bool v)
{
    m_parentBkgrndForm = v;
    if (v) {
        // Inheriting drops the own form and its class, so turning the flag off again leaves no
        // form until a class is set.
        m_bkgrndForm.reset();
        m_formClass = nullptr;
    }
    Propagate(Aspect::BkgrndForm);
}

void TFCBackgroundOptions::SetParentPicture(bool v)
{
    m_parentPicture = v;
    if (v) m_picture = QImage();
    Propagate(Aspect::Picture);
}

const QImage &TFCBackgroundOptions::Picture() const { return PictureSource().m_picture; }

void TFCBackgroundOptions::SetPicture(const QImage &picture)
{
    // Setting a picture makes it the control's own.
    m_parentPicture = false;
    m_picture = picture;
    Propagate(Aspect::Picture);
}

TFCPictureMode TFCBackgroundOptions::PictureMode() const { return PictureSource().m_pictureMode; }

void TFCBackgroundOptions::SetPictureMode(TFCPictureMode mode)
{
    // The mode is stored even while the picture is inherited, but PictureMode then returns the
    // source's mode.
    m_pictureMode = mode;
    Propagate(Aspect::Picture);
}

void TFCBackgroundOptions::SetPictureVisible(bool v)
{
    if (v == m_pictureVisible) return;
    m_pictureVisible = v;
    Repaint();
}

TColor TFCBackgroundOptions::GlassColor() const { return GlassSource().m_glassColor; }

void TFCBackgroundOptions::SetGlassColor(TColor c)
{
    m_parentGlass = false;
    m_glassColor = c;
    Propagate(Aspect::Glass);
}

uint8_t TFCBackgroundOptions::GlassTranslucency() const { return GlassSource().m_glassTranslucency; }

void TFCBackgroundOptions::SetGlassTranslucency(uint8_t v)
{
    m_parentGlass = false;
    m_glassTranslucency = v;
    Propagate(Aspect::Glass);
}

void TFCBackgroundOptions::SetGlassVisible(bool v)
{
    if (v == m_glassVisible) return;
    m_glassVisible = v;
    Repaint();
}

void TFCBackgroundOptions::SetParentGlass(bool v)
{
    m_parentGlass = v;
    Propagate(Aspect::Glass);
}

// --- Links.

void TFCBackgroundOptions::JoinParent(TFCBackgroundOptions *parent)
{
    // Joining the same parent again does nothing, so no duplicate enters its child list; null or
    // self only leaves the current parent.
    if (parent == m_parent) return;
    LeaveParent();
    if (!parent || parent == this) return;
    m_parent = parent;
    parent->m_children.push_back(this);
}

void TFCBackgroundOptions::LeaveParent()
{
    if (!m_parent) return;
    auto &siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void TFCBackgroundOptions::ReleaseChildren()
{
    // Children become roots; their own children stay linked to them.
    for (TFCBackgroundOptions *child : m_children) child->m_parent = nullptr;
    m_children.clear();
}

void TFCBackgroundOptions::CollectChildren(QWidget *w)
{
    for (QObject *o : w->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        // Separate windows are not entered. A child with options is adopted and its subtree left
        // to it, while one without is searched through, so only the nearest options on each branch
        // become children.
        if (!child || child->isWindow()) continue;
        if (TFCBackgroundOptions *options = BackgroundOptionsOf(child)) {
            if (options != this) options->JoinParent(this);
        } else {
            CollectChildren(child);
        }
    }
}

void TFCBackgroundOptions::SetControl(QWidget *control)
{
    LeaveParent();
    m_control = control;
    if (!control) return;
    // Controls without options between this one and the first ancestor that has some are passed
    // over.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        TFCBackgroundOptions *options = BackgroundOptionsOf(w);
        if (options && options != this) {
            JoinParent(options);
            break;
        }
    }
    // Children are collected afresh from the control's current widget tree.
    ReleaseChildren();
    CollectChildren(control);
}

void TFCBackgroundOptions::SetBkgrndFormClass(const TFCFormClass &formClass)
{
    m_parentBkgrndForm = false;
    m_bkgrndForm.reset();
    m_formClass = formClass;
    if (formClass) {
        // The class makes the form, which is then made frameless and sized to the control, or kept
        // at its own size without one; a null result leaves no form but keeps the class.
        m_bkgrndForm = formClass();
        if (m_bkgrndForm) {
            m_bkgrndForm->setWindowFlag(Qt::FramelessWindowHint);
            m_bkgrndForm->setGeometry(0, 0, m_control ? m_control->width() : m_bkgrndForm->width(),
                                      m_control ? m_control->height() : m_bkgrndForm->height());
        }
    }
    Propagate(Aspect::BkgrndForm);
}

// --- Inheritance.

bool TFCBackgroundOptions::ParentFlag(Aspect a) const
{
    switch (a) {
    case Aspect::Opaque: return m_parentOpaque;
    case Aspect::Picture: return m_parentPicture;
    case Aspect::BkgrndForm: return m_parentBkgrndForm;
    case Aspect::Glass: return m_parentGlass;
    }
    return false;
}

void TFCBackgroundOptions::Propagate(Aspect a)
{
    // Only children that inherit this aspect are entered, so one with its own value ends the walk
    // for its subtree; this control repaints after its descendants.
    for (TFCBackgroundOptions *child : m_children)
        if (child->ParentFlag(a)) child->Propagate(a);
    Changed();
}

void TFCBackgroundOptions::Changed() { Repaint(); }

void TFCBackgroundOptions::Repaint()
{
    if (m_control) m_control->update();
}

void TFCBackgroundOptions::RefreshInherited()
{
    Propagate(Aspect::Picture);
    Propagate(Aspect::BkgrndForm);
    Propagate(Aspect::Glass);
}

const TFCBackgroundOptions &TFCBackgroundOptions::PictureSource() const
{
    // A control that inherits but has no parent falls back to its own value, which
    // SetParentPicture emptied.
    return m_parentPicture && m_parent ? m_parent->PictureSource() : *this;
}

const TFCBackgroundOptions &TFCBackgroundOptions::BkgrndFormSource() const
{
    return m_parentBkgrndForm && m_parent ? m_parent->BkgrndFormSource() : *this;
}

const TFCBackgroundOptions &TFCBackgroundOptions::GlassSource() const
{
    return m_parentGlass && m_parent ? m_parent->GlassSource() : *this;
}

bool TFCBackgroundOptions::HasPicture() const
{
    const QImage &p = Picture();
    // Visibility is this control's own switch, even when the picture comes from an ancestor.
    return m_pictureVisible && !p.isNull() && p.width() > 0 && p.height() > 0;
}

bool TFCBackgroundOptions::HasBkgrndForm() const { return m_bkgrndFormVisible && BkgrndFormSource().m_bkgrndForm; }

// Translucency 255 counts as no glass; 0 is a solid fill in PaintControlBackground.
bool TFCBackgroundOptions::HasGlass() const { return m_glassVisible && GlassTranslucency() != 255; }

bool TFCBackgroundOptions::NeedsCustomPaint() const
{
    if (!m_control) return false;
    return !Opaque() || HasGlass() || HasBkgrndForm() || HasPicture();
}

bool TFCBackgroundOptions::ShowsParent() const
{
    // Only a transparent control with no form and no picture shows its parent through.
    return m_control && m_control->parentWidget() && NeedsCustomPaint() && !Opaque() && !HasBkgrndForm() && !HasPicture();
}

// --- Painting.

TRect TFCBackgroundOptions::PictureRect() const
{
    const QImage &picture = Picture();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return TRect();
    const TFCBackgroundOptions &source = PictureSource();
    const QWidget *sourceControl = source.m_control ? source.m_control.data() : m_control.data();
    if (!sourceControl) return TRect();
    const int cw = sourceControl->width(), ch = sourceControl->height();
    const int pw = picture.width(), ph = picture.height();
    TRect r;
    switch (source.m_pictureMode) {
    // Natural size, centred: a 100 by 50 picture in a 200 by 100 control sits at (50, 25).
    case fcpmCenter: r = Bounds((cw - pw) / 2, (ch - ph) / 2, pw, ph); break;
    case fcpmCenterStretch: {
        // Fits inside keeping the aspect: control 200 by 100 and picture 100 by 100 give 20000 >
        // 10000, so w becomes 100 and the rect is 100 by 100 at (50, 0).
        int w = cw, h = ch;
        // Compared as cross products: cw / ch > pw / ph.
        if (static_cast<int64_t>(cw) * ph > static_cast<int64_t>(pw) * ch)
            w = static_cast<int>(static_cast<int64_t>(pw) * ch / ph);
        else
            h = static_cast<int>(static_cast<int64_t>(ph) * cw / pw);
        r = Bounds((cw - w) / 2, (ch - h) / 2, w, h);
        break;
    }
    case fcpmStretch:
    // Stretch and tile both cover the whole source control.
    case fcpmTile: r = Bounds(0, 0, cw, ch); break;
    }
    if (m_control && sourceControl != m_control) {
        // The rect is in the source control's coordinates; moving it through global positions lets
        // a descendant draw just the part of an inherited picture that lies under it.
        const QPoint shift = m_control->mapFromGlobal(sourceControl->mapToGlobal(QPoint(0, 0)));
        r = r.Offset(shift.x(), shift.y());
    }
    return r;
}

void TFCBackgroundOptions::PaintPicture(TBitmap &buffer, const TRect &rect) const
{
    const TRect pr = PictureRect();
    const TRect area = Intersection(pr, rect);
    if (area.IsEmpty()) return;
    const QImage &picture = Picture();
    QImage view = buffer.ImageView();
    QPainter p(&view);
    // Drawing uses control coordinates, with rect's origin at the buffer's top-left, clipped to
    // the visible part of the picture.
    p.translate(-rect.Left, -rect.Top);
    p.setClipRect(ToQRect(area));
    switch (PictureMode()) {
    case fcpmCenter: p.drawImage(QPoint(pr.Left, pr.Top), picture); break;
    case fcpmCenterStretch:
    case fcpmStretch: p.drawImage(ToQRect(pr), picture); break;
    case fcpmTile: {
        const int pw = picture.width(), ph = picture.height();
        // Tiling starts at the tile holding the area's top-left, so tiles wholly before it are not
        // drawn: with pr.Left 0, pw 64 and area.Left 150, x0 is 128.
        const int x0 = pr.Left + (area.Left - pr.Left) / pw * pw;
        const int y0 = pr.Top + (area.Top - pr.Top) / ph * ph;
        for (int y = y0; y < area.Bottom; y += ph)
            for (int x = x0; x < area.Right; x += pw) p.drawImage(QPoint(x, y), picture);
        break;
    }
    }
}

void TFCBackgroundOptions::PaintParent(TBitmap &buffer, const TRect &rect) const
{
    QWidget *parent = m_control->parentWidget();
    // rect is shifted by the control's position into the parent's coordinates before the parent's
    // tree is rendered.
    const TRect inParent = rect.Offset(m_control->x(), m_control->y());
    QImage view = buffer.ImageView();
    QPainter p(&view);
    RenderWindowTree(parent, m_control, true, false, true, inParent, p);
}

void TFCBackgroundOptions::PaintBkgrndForm(TBitmap &buffer, const TRect &rect) const
{
    const TFCBackgroundOptions &source = BkgrndFormSource();
    QWidget *form = source.m_bkgrndForm.get();
    const QWidget *owner = source.m_control ? source.m_control.data() : m_control.data();
    // The form lies exactly over its owner's client area.
    if (form->size() != owner->size()) form->resize(owner->size());
    // shift places this control's origin in the owner's coordinates, so a descendant renders only
    // the part of the form under it.
    const QPoint shift = owner->mapFromGlobal(m_control->mapToGlobal(QPoint(0, 0)));
    QImage view = buffer.ImageView();
    QPainter p(&view);
    const QRect inForm = ToQRect(rect).translated(shift);
    form->render(&p, QPoint(0, 0), QRegion(inForm), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void TFCBackgroundOptions::PaintControlBackground(QPainter &painter, TRect rect)
{
    if (!NeedsCustomPaint()) {
        // Without custom painting the control's plain colour fills rect, or the whole control when
        // rect is empty.
        if (m_control) painter.fillRect(ToQRect(rect.IsEmpty() ? Bounds(0, 0, m_control->width(), m_control->height()) : rect),
                                        ToQColor(ControlColor(m_control)));
        return;
    }
    if (rect.IsEmpty()) rect = Bounds(0, 0, m_control->width(), m_control->height());
    // Everything is composed in a buffer of the area and then drawn with the
    // painter: inside an off-screen rendering Qt redirects the control's
    // painter into the rendering, so the same path serves both.
    TBitmap buffer;
    InitBitmap(buffer, nullptr, rect.Width(), pf32bit, rect.Height());
    // whole is the buffer's full area in its own coordinates, which the glass tint covers.
    const TRect whole = Bounds(0, 0, rect.Width(), rect.Height());
    {
        QImage view = buffer.ImageView();
        // Fully opaque glass hides every other layer, so none of them is drawn.
        if (HasGlass() && GlassTranslucency() == 0) {
            view.fill(ToQColor(GlassColor()));
        } else {
            // Bottom layer first: the parent over its colour, or the background form, or a plain
            // colour; then the picture and the glass tint on top.
            if (ShowsParent()) {
                view.fill(ToQColor(ControlColor(m_control->parentWidget())));
                PaintParent(buffer, rect);
            } else if (HasBkgrndForm()) {
                PaintBkgrndForm(buffer, rect);
            } else {
                // An inherited picture is surrounded by the colour of the control that owns it.
                const QWidget *colourOf = HasPicture() && PictureSource().m_control ? PictureSource().m_control.data() : m_control.data();
                view.fill(ToQColor(ControlColor(colourOf)));
            }
            if (HasPicture()) PaintPicture(buffer, rect);
            if (HasGlass()) BlendWorkers::TintArea(buffer, nullptr, pf32bit, GlassColor(), whole, GlassTranslucency());
        }
    }
    // The buffer covers rect exactly and is drawn at its position.
    painter.drawImage(QPoint(rect.Left, rect.Top), buffer.ImageView());
}
