#pragma once
// The base of every picture the framework can hold: bitmaps, icons and the
// picture kit's formats. A graphic knows its size, draws itself onto a canvas,
// reads and writes its file format from a stream, copies from and to other
// graphics, and goes to and comes from the clipboard.
//
// Graphic classes are values of TGraphicClass: a name, the parent class and a
// factory, so that a registry can create "an instance of the class registered
// for .BMP" and ask whether one class derives from another. Each concrete
// class declares PV_GRAPHIC_CLASS in its body and defines StaticClass() with
// MakeGraphicClass<T>("TName", &Parent::StaticClass()).
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Palette.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TCanvas;
class TGraphic;
class TStream;

struct TGraphicClass {
    const char *Name = "";
    const TGraphicClass *Parent = nullptr;
    std::unique_ptr<TGraphic> (*Factory)() = nullptr; // none for abstract classes

    // True for this class and every class derived from it.
    bool InheritsFrom(const TGraphicClass &c) const;
    // A new empty instance; raises EInvalidGraphic for an abstract class.
    std::unique_ptr<TGraphic> Create() const;
};

template <class T>
TGraphicClass MakeGraphicClass(const char *name, const TGraphicClass *parent)
{
    return TGraphicClass{name, parent, []() -> std::unique_ptr<TGraphic> { return std::make_unique<T>(); }};
}

#define PV_GRAPHIC_CLASS                                                   \
public:                                                                    \
    static const TGraphicClass &StaticClass();                             \
    const TGraphicClass &ClassType() const override { return StaticClass(); }

// The clipboard's bitmap format number.
constexpr uint16_t CF_BITMAP = 2;

class TGraphic {
public:
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic &) = delete;
    TGraphic &operator=(const TGraphic &) = delete;

    static const TGraphicClass &StaticClass();
    virtual const TGraphicClass &ClassType() const = 0;
    QString ClassName() const { return QString::fromLatin1(ClassType().Name); }
    bool InheritsFrom(const TGraphicClass &c) const { return ClassType().InheritsFrom(c); }

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int w) = 0;
    virtual void SetHeight(int h) = 0;

    // Draws the whole graphic into rect of the canvas (stretched when the
    // sizes differ).
    virtual void Draw(TCanvas &canvas, const TRect &rect) const = 0;

    virtual void LoadFromStream(TStream &s) = 0;
    virtual void SaveToStream(TStream &s) const = 0;
    // Open the file for reading (others may read and write it meanwhile) /
    // create it, and go through the stream operations.
    virtual void LoadFromFile(const QString &fileName);
    virtual void SaveToFile(const QString &fileName) const;

    // Copies src into this graphic. The base asks src to copy itself
    // (AssignTo); a class that knows src's class overrides this.
    virtual void Assign(const TGraphic &src);
    // Copies this graphic into dst; the base raises EConvertError "Cannot
    // assign a <this class> to a <dst class>".
    virtual void AssignTo(TGraphic &dst) const;

    // Clipboard data: CF_BITMAP travels as a QImage. The base raises
    // EInvalidGraphic "Unknown clipboard format, <format>".
    virtual void LoadFromClipboardFormat(uint16_t format, const QImage &data, const TPalette *palette);
    virtual void SaveToClipboardFormat(uint16_t &format, QImage &data) const;

    virtual TPalette Palette() const { return TPalette(); }
    virtual void SetPalette(const TPalette &) {}

    bool Transparent() const { return m_transparent; }
    virtual void SetTransparent(bool t);
    bool Modified() const { return m_modified; }
    // Setting it on fires OnChange.
    void SetModified(bool m);
    // Set by a graphic whose palette changed, cleared by whoever realised it.
    bool PaletteModified = false;

    // Fired after every change of the picture.
    std::function<void()> OnChange;

    // A new graphic of the same class holding a copy of this one.
    std::unique_ptr<TGraphic> Clone() const;

protected:
    TGraphic() = default;
    virtual void Changed();

private:
    bool m_transparent = false;
    bool m_modified = false;
};
