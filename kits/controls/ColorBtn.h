#pragma once
// The colour button: a push button showing a colour swatch and a drop-down
// arrow. A click drops down the palette (CBtnForm.h) with its 4 x 5 grid,
// the other-colour swatch and "&Other" for the colour dialog; with
// CycleColors a click on the swatch steps through the grid instead.
#include "platform/base/Colors.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TColorButtonPalette;

PV_DECLARE_EXCEPTION(EColorArrayIndexError, Exception);

// A grid of colours, XSize columns by YSize rows. Element (x, y), both from
// 1, is linear position x + (y - 1) * XSize (from 1). Every access is
// checked: outside the grid raises EColorArrayIndexError.
class TColorArrayClass {
public:
    TColorArrayClass(int xSize, int ySize);
    virtual ~TColorArrayClass() = default;
    TColorArrayClass(const TColorArrayClass &o) = default;
    TColorArrayClass &operator=(const TColorArrayClass &o) = default;

    int XSize() const { return m_xSize; }
    int YSize() const { return m_ySize; }
    int Count() const { return m_xSize * m_ySize; }
    // A new size reallocates the grid; the colours are not kept (all black).
    void SetXSize(int x);
    void SetYSize(int y);

    TColor Color(int x, int y) const;
    void SetColor(int x, int y, TColor c);
    // Linear access, from 1 to Count.
    TColor ColorAt(int index) const;
    void SetColorAt(int index, TColor c);

    // Element-wise copy (the sizes come along).
    virtual void Assign(const TColorArrayClass &source);
    // Same sizes and every element equal; true for itself, false for none.
    virtual bool Equals(const TColorArrayClass *other) const;

private:
    int Linear(int x, int y) const;
    void Resize(int x, int y);

    int m_xSize = 0, m_ySize = 0;
    std::vector<TColor> m_colors;
};

// The stored form of a grid ("XSize", "YSize" and "Colors"): the colours
// column by column, x from 1 to XSize and for each x, y from 1 to YSize.
QList<int32_t> ColorArrayToForm(const TColorArrayClass &colors);
// Takes the sizes and fills the colours in the same order; a list longer
// than the grid raises EColorArrayIndexError (after filling the grid).
void ColorArrayFromForm(TColorArrayClass &colors, int xSize, int ySize, const QList<int32_t> &values);

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// Lets the owner change the hint of a palette cell: (sender, colour, x, y, text).
using TColorHintTextEvent = std::function<void(QObject *sender, TColor color, int x, int y, QString &text)>;

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int DefaultWidth = 45;
    static constexpr int DefaultHeight = 22;
    // Width of the arrow part at the right: a cycling click there drops down.
    static constexpr int ArrowPart = 13;

    explicit TColorButton(QWidget *parent = nullptr);
    ~TColorButton() override;

    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    // 1-based position of Color in the grid, 0 when it is not there.
    int PaletteIndex() const { return m_paletteIndex; }
    // 0 chooses OtherColor, 1..Count a grid colour; other values are ignored.
    void SetPaletteIndex(int index);
    TColor OtherColor() const { return m_otherColor; }
    void SetOtherColor(TColor c) { m_otherColor = c; }
    const TColorArrayClass &PaletteColors() const { return m_paletteColors; }
    void SetPaletteColors(const TColorArrayClass &colors) { m_paletteColors.Assign(colors); }
    const TColorArrayClass &CustomColors() const { return m_customColors; }
    void SetCustomColors(const TColorArrayClass &colors) { m_customColors.Assign(colors); }
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    TButtonStyle Style() const { return m_style; }
    void SetStyle(TButtonStyle s);
    static QString Version() { return QStringLiteral("TColorButton v2.60"); }

    QString OtherBtnCaption = QStringLiteral("&Other");
    bool ShowColorHints = true;
    bool CycleColors = false;
    // The settings key under which the custom colours are kept (not kept when empty).
    QString CustomColorsKey;

    std::function<void(TColorButton &)> OnColorChange;
    TColorHintTextEvent OnGetColorHintText;

    // The open palette, or none.
    TColorButtonPalette *Palette() const;
    bool PaletteOpen() const { return m_paletteOpen; }

    virtual void SetDefaultColors();
    // The object name, after the parent's name and "." when there is a parent.
    virtual QString GetStorageName() const;
    virtual void SaveCustomColors();
    virtual void LoadCustomColors();

    // The custom colours' stored text: "$" and 8 hex digits each, comma-separated.
    static QString CustomColorsText(const TColorArrayClass &custom);
    // Reads up to 16 values in the same order; unreadable ones are $FFFFFF.
    static void ReadCustomColorsText(TColorArrayClass &custom, const QString &text);

    QSize sizeHint() const override { return QSize(DefaultWidth, DefaultHeight); }

    // What a click does at pos (button coordinates): a step or the palette.
    void Click(const QPoint &pos);

protected:
    virtual void DoColorChange();

    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void DropDown();
    void PaletteClosed(TColorButtonPalette &palette);
    void ColorSelected(bool isOther, TColor c);
    void MakeArrows();

    TColor m_color = clBlack;
    TColor m_otherColor = clBtnFace;
    TColorArrayClass m_paletteColors{4, 5};
    TColorArrayClass m_customColors{8, 2};
    int m_paletteIndex = 0;
    bool m_flat = false;
    TButtonStyle m_style = bsAutoDetect;
    QPointer<TColorButtonPalette> m_palette;
    bool m_paletteOpen = false;
    bool m_mouseOver = false;
    bool m_loaded = false;
    // The press that closed the palette over this button, which Qt hands on
    // to the button: swallowed so that the click does not reopen it.
    std::optional<unsigned long> m_suppressPress;
    bool m_swallowRelease = false;
    std::optional<QPoint> m_releasePos;
    TBitmap m_arrow, m_arrowDisabled;
};
