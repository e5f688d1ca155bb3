#pragma once
// The background of a control of the transition kit: the parent's picture
// showing through (a transparent control), a hidden background form drawn
// underneath, a picture (centred, stretched or tiled) and a translucent
// "glass" over it all. Each aspect can be taken from the options of the
// nearest enclosing control that has options, so a whole window can share
// one picture or one glass.
//
// A control has options when it implements IBackgroundOptionsHolder, or when
// a component attached to it (a direct child object, such as the form
// transitions of a form) does.
//
// The background form is never shown: a window shown anywhere, even off
// screen, would count as covering others and be painted into their old
// pictures; it is drawn with QWidget::render while hidden.
#include "platform/base/Colors.h"
#include "platform/graphics/Geometry.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TBitmap;
class TFCBackgroundOptions;

class IBackgroundOptionsHolder {
public:
    virtual ~IBackgroundOptionsHolder() = default;
    virtual TFCBackgroundOptions *BackgroundOptions() = 0;
};

// The options a control has (through itself or an attached component);
// nullptr when none.
TFCBackgroundOptions *BackgroundOptionsOf(QWidget *control);

enum TFCPictureMode : uint8_t { fcpmCenter, fcpmCenterStretch, fcpmStretch, fcpmTile };

// Makes the background form (a new, parentless widget).
using TFCFormClass = std::function<std::unique_ptr<QWidget>()>;

class TFCBackgroundOptions {
public:
    TFCBackgroundOptions();
    // Leaves the parent; the children lose their parent.
    ~TFCBackgroundOptions();
    TFCBackgroundOptions(const TFCBackgroundOptions &) = delete;
    TFCBackgroundOptions &operator=(const TFCBackgroundOptions &) = delete;

    // Copies the settings (through the setters, parent flags first).
    void Assign(const TFCBackgroundOptions &source);

    // --- Published settings.
    // Reads the direct parent's value while ParentOpaque is set and the
    // parent options belong to the control's direct parent.
    bool Opaque() const;
    void SetOpaque(bool v);
    bool ParentOpaque() const { return m_parentOpaque; }
    void SetParentOpaque(bool v);
    bool BkgrndFormVisible() const { return m_bkgrndFormVisible; }
    void SetBkgrndFormVisible(bool v);
    bool ParentBkgrndForm() const { return m_parentBkgrndForm; }
    // Setting it frees the own background form.
    void SetParentBkgrndForm(bool v);
    bool ParentPicture() const { return m_parentPicture; }
    // Setting it clears the own picture.
    void SetParentPicture(bool v);
    // The effective picture and mode (through PictureSource).
    const QImage &Picture() const;
    // Clears ParentPicture.
    void SetPicture(const QImage &picture);
    TFCPictureMode PictureMode() const;
    void SetPictureMode(TFCPictureMode mode);
    bool PictureVisible() const { return m_pictureVisible; }
    void SetPictureVisible(bool v);
    // The effective glass (through GlassSource).
    TColor GlassColor() const;
    // Clears ParentGlass.
    void SetGlassColor(TColor c);
    // 255: no glass; 0: the solid glass colour.
    uint8_t GlassTranslucency() const;
    // Clears ParentGlass.
    void SetGlassTranslucency(uint8_t v);
    bool GlassVisible() const { return m_glassVisible; }
    void SetGlassVisible(bool v);
    bool ParentGlass() const { return m_parentGlass; }
    void SetParentGlass(bool v);

    // --- Links.
    QWidget *Control() const { return m_control; }
    // Re-links with the options of the enclosing controls and, for a control
    // with children, collects the options inside it.
    void SetControl(QWidget *control);
    TFCBackgroundOptions *ParentOptions() const { return m_parent; }
    const std::vector<TFCBackgroundOptions *> &ChildOptions() const { return m_children; }

    // Frees the own form and, with a class, makes a new one of Control's
    // client size; clears ParentBkgrndForm.
    void SetBkgrndFormClass(const TFCFormClass &formClass);
    // The own background form (nullptr when none).
    QWidget *BkgrndForm() const { return m_bkgrndForm.get(); }

    const TFCBackgroundOptions &PictureSource() const;
    const TFCBackgroundOptions &BkgrndFormSource() const;
    const TFCBackgroundOptions &GlassSource() const;
    bool HasPicture() const;
    bool HasBkgrndForm() const;
    bool HasGlass() const;
    bool NeedsCustomPaint() const;
    bool ShowsParent() const;

    // Where the picture lies, in Control's client coordinates.
    TRect PictureRect() const;
    // Repaints after the control moved or resized (inheriting children too).
    void RefreshInherited();

    // Paints rect (Control's client coordinates; empty: all of it) of the
    // background with the painter, whose origin is Control's client origin.
    void PaintControlBackground(QPainter &painter, TRect rect);

private:
    enum class Aspect { Opaque, Picture, BkgrndForm, Glass };
    bool ParentFlag(Aspect a) const;
    void Propagate(Aspect a);
    void Changed();
    void Repaint();
    void JoinParent(TFCBackgroundOptions *parent);
    void LeaveParent();
    void ReleaseChildren();
    void CollectChildren(QWidget *w);
    void PaintPicture(TBitmap &buffer, const TRect &rect) const;
    void PaintParent(TBitmap &buffer, const TRect &rect) const;
    void PaintBkgrndForm(TBitmap &buffer, const TRect &rect) const;

    bool m_opaque = true;
    bool m_parentOpaque = false;
    bool m_bkgrndFormVisible = true;
    bool m_parentBkgrndForm = false;
    bool m_parentPicture = false;
    QImage m_picture;
    TFCPictureMode m_pictureMode = fcpmTile;
    bool m_pictureVisible = true;
    TColor m_glassColor = TColor(0);
    uint8_t m_glassTranslucency = 255;
    bool m_glassVisible = true;
    bool m_parentGlass = false;

    QPointer<QWidget> m_control;
    TFCBackgroundOptions *m_parent = nullptr;
    std::vector<TFCBackgroundOptions *> m_children;
    TFCFormClass m_formClass;
    std::unique_ptr<QWidget> m_bkgrndForm;
};
