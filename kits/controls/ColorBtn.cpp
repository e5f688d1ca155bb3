/*
 * Keeps colours in 1-based grids (TColorArrayClass) and runs the colour button that shows them. A
 * click left of the arrow either steps through the grid (CycleColors) or drops down a
 * TColorButtonPalette that gets copies of the grid, the custom colours and the other colour. The
 * palette answers through OnColorSelected, which goes through SetColor and OnColorChange, and
 * through OnPaletteClose, which copies the custom colours back and drops the palette pointer.
 * Custom colours are read from the settings store on first show and written back on destruction,
 * as comma-separated "$" hex text. Painting builds an image: the style's bevel or a flat frame,
 * then the swatch, a separator and the arrow picture.
 */
#include "kits/controls/ColorBtn.h"

#include "kits/controls/CBtnForm.h"
#include "kits/controls/KitCanvas.h"
#include "platform/system/SettingsStore.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// One message for every out-of-range access; each one throws EColorArrayIndexError.
const QString kIndexError = QStringLiteral("Array index out of bounds");

// The default grid, column by column (RGB).
constexpr int kDefaultPalette[4][5][3] = {
    {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {191, 215, 191}},
    {{0, 0, 0}, {127, 0, 0}, {0, 127, 0}, {0, 0, 127}, {159, 191, 239}},
    {{191, 191, 191}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {255, 247, 239}},
    {{127, 127, 127}, {127, 127, 0}, {0, 127, 127}, {127, 0, 127}, {159, 159, 159}},
};

// Fills empty custom slots, and any entry of the stored text that does not parse.
constexpr TColor kNoCustomColor = TColor(0xFFFFFF);

// The arrow pictures: a small triangle pointing down, on a key colour that
// its bottom-left pixel carries (drawn transparent in that colour).
constexpr int kArrowW = 7, kArrowH = 5;
// Passed as the shadow of the enabled arrow, where make takes it to mean "no shadow".
constexpr TColor kArrowKey = TColor(0xFF00FF);

}

// ---------------------------------------------------------------- colour array

TColorArrayClass::TColorArrayClass(int xSize, int ySize)
{
    Resize(xSize, ySize);
}

void TColorArrayClass::Resize(int x, int y)
{
    // Negative sizes become 0, so Count is 0 and every access throws.
    m_xSize = std::max(x, 0);
    m_ySize = std::max(y, 0);
    // Resizing drops all colours and refills with clBlack, so SetXSize and SetYSize clear the grid
    // too.
    m_colors.assign(size_t(m_xSize) * size_t(m_ySize), clBlack);
}

void TColorArrayClass::SetXSize(int x)
{
    Resize(x, m_ySize);
}

void TColorArrayClass::SetYSize(int y)
{
    Resize(m_xSize, y);
}

int TColorArrayClass::Linear(int x, int y) const
{
    if (x < 1 || x > m_xSize || y < 1 || y > m_ySize) throw EColorArrayIndexError(kIndexError);
    // Row-major with x fastest: in a 4 x 5 grid, (3, 2) gives 3 + 1 * 4 = 7, and ColorAt(7) reads
    // m_colors[6].
    return x + (y - 1) * m_xSize;
}

TColor TColorArrayClass::Color(int x, int y) const
{
    return ColorAt(Linear(x, y));
}

void TColorArrayClass::SetColor(int x, int y, TColor c)
{
    SetColorAt(Linear(x, y), c);
}

TColor TColorArrayClass::ColorAt(int index) const
{
    if (index < 1 || index > Count()) throw EColorArrayIndexError(kIndexError);
    return m_colors[size_t(index - 1)];
}

void TColorArrayClass::SetColorAt(int index, TColor c)
{
    if (index < 1 || index > Count()) throw EColorArrayIndexError(kIndexError);
    m_colors[size_t(index - 1)] = c;
}

void TColorArrayClass::Assign(const TColorArrayClass &source)
{
    // Self-assignment would otherwise copy the vector onto itself.
    if (&source == this) return;
    m_xSize = source.m_xSize;
    m_ySize = source.m_ySize;
    m_colors = source.m_colors;
}

bool TColorArrayClass::Equals(const TColorArrayClass *other) const
{
    // Equal only with identical sizes and colours in the same order; nullptr never equals.
    if (other == this) return true;
    if (!other) return false;
    return m_xSize == other->m_xSize && m_ySize == other->m_ySize && m_colors == other->m_colors;
}

QList<int32_t> ColorArrayToForm(const TColorArrayClass &colors)
{
    QList<int32_t> values;
    // Writes column by column (y fastest), not in Linear order. In a 4 x 5 grid values[1] is (1,
    // 2). ColorArrayFromForm reads the same order back.
    for (int x = 1; x <= colors.XSize(); ++x)
        for (int y = 1; y <= colors.YSize(); ++y) values << int32_t(colors.Color(x, y));
    return values;
}

void ColorArrayFromForm(TColorArrayClass &colors, int xSize, int ySize, const QList<int32_t> &values)
{
    // Each size change clears the grid, so only the values read below survive.
    colors.SetXSize(xSize);
    colors.SetYSize(ySize);
    int x = 1, y = 1;
    for (int32_t v : values) {
        // Past the grid this raises, as any access outside it does.
        colors.SetColor(x, y, TColor(v));
        // After the last row of a column, move to the top of the next column, mirroring
        // ColorArrayToForm.
        if (++y > colors.YSize()) {
            y = 1;
            ++x;
        }
    }
}

// ---------------------------------------------------------------- button

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{
    resize(DefaultWidth, DefaultHeight);
    SetDefaultColors();
    MakeArrows();
    // A mouse click acts where the button was released, a key at the mouse's place.
    connect(this, &QPushButton::clicked, this, [this] {
        // clicked comes from both mouse and keyboard. Only a mouse release has stored
        // m_releasePos, so a key press falls back to the cursor's place.
        const QPoint at = m_releasePos.value_or(mapFromGlobal(QCursor::pos()));
        m_releasePos.reset();
        Click(at);
    });
}

TColorButton::~TColorButton()
{
    // The callbacks are cleared before deletion, so the palette cannot call ColorSelected or
    // PaletteClosed on this button while it is being destroyed.
    if (m_palette) {
        m_palette->OnPaletteClose = nullptr;
        m_palette->OnColorSelected = nullptr;
        delete m_palette.data();
    }
    SaveCustomColors();
}

void TColorButton::MakeArrows()
{
    const auto make = [](TBitmap &b, TColor ink, TColor shadow) {
        b.SetPixelFormat(pf24bit);
        b.SetSize(kArrowW, kArrowH);
        TCanvas &c = b.Canvas();
        KitCanvas::FillIn(c, TRect(0, 0, kArrowW, kArrowH), kArrowKey);
        // Rows of 5, 3 and 1 pixels, the point at the bottom; the shadow of
        // the disabled picture lies one pixel right and down.
        for (int row = 0; row < 3; ++row) {
            // The enabled arrow passes kArrowKey as its shadow, so only the disabled arrow gets
            // the offset shadow line.
            if (shadow != kArrowKey) KitCanvas::HLine(c, row + 1, 6 - row, row + 1, shadow);
            KitCanvas::HLine(c, row, 5 - row, row, ink);
        }
    };
    // System colours are resolved to RGB before they go into the 24-bit picture.
    make(m_arrow, Colors::ColorToRGB(clBtnText), kArrowKey);
    make(m_arrowDisabled, Colors::ColorToRGB(clBtnShadow), Colors::ColorToRGB(clBtnHighlight));
}

void TColorButton::SetDefaultColors()
{
    // The table is indexed [x - 1][y - 1], so each inner line of kDefaultPalette is one grid
    // column.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 5; ++y) {
            const int *rgb = kDefaultPalette[x - 1][y - 1];
            m_paletteColors.SetColor(x, y, Colors::RGB(rgb[0], rgb[1], rgb[2]));
        }
    for (int i = 1; i <= m_customColors.Count(); ++i) m_customColors.SetColorAt(i, kNoCustomColor);
    m_otherColor = clBtnFace;
    m_paletteIndex = 0;
    // The first grid cell exactly equal to the current colour gives the index; 0 means none, that
    // is the other colour. The match compares TColor values, not resolved RGB.
    for (int i = 1; i <= m_paletteColors.Count(); ++i)
        if (m_paletteColors.ColorAt(i) == m_color) {
            m_paletteIndex = i;
            break;
        }
}

void TColorButton::SetColor(TColor c)
{
    m_color = c;
    m_paletteIndex = 0;
    for (int i = 1; i <= m_paletteColors.Count(); ++i)
        if (m_paletteColors.ColorAt(i) == c) {
            m_paletteIndex = i;
            break;
        }
    update();
    // OnColorChange fires even when the colour is unchanged.
    DoColorChange();
}

void TColorButton::SetPaletteIndex(int index)
{
    // Index 0 picks the other colour. Values outside 0..Count are ignored without notice.
    if (index < 0 || index > m_paletteColors.Count()) return;
    m_paletteIndex = index;
    m_color = index == 0 ? m_otherColor : m_paletteColors.ColorAt(index);
    update();
    DoColorChange();
}

void TColorButton::DoColorChange()
{
    if (OnColorChange) OnColorChange(*this);
}

void TColorButton::SetFlat(bool flat)
{
    if (flat == m_flat) return;
    m_flat = flat;
    update();
}

void TColorButton::SetStyle(TButtonStyle s)
{
    m_style = s;
    update();
}

QString TColorButton::GetStorageName() const
{
    const QWidget *parent = parentWidget();
    // The storage name is "parent.button", or just the button's name when there is no parent.
    return parent ? parent->objectName() + u'.' + objectName() : objectName();
}

QString TColorButton::CustomColorsText(const TColorArrayClass &custom)
{
    // Each colour becomes "$" plus eight upper-case hex digits, column by column, joined with
    // commas.
    QStringList parts;
    for (int x = 1; x <= custom.XSize(); ++x)
        for (int y = 1; y <= custom.YSize(); ++y)
            parts << u'$' + QStringLiteral("%1").arg(uint32_t(custom.Color(x, y)), 8, 16, QLatin1Char('0')).toUpper();
    return parts.join(u',');
}

void TColorButton::ReadCustomColorsText(TColorArrayClass &custom, const QString &text)
{
    const QStringList parts = text.split(u',');
    int x = 1, y = 1;
    for (const QString &raw : parts) {
        // Entries past the grid are ignored. With fewer entries, the remaining slots keep their
        // colours.
        if (x > custom.XSize()) break;
        const QString part = raw.trimmed();
        bool ok = false;
        // A "$" prefix means hex, anything else decimal. For example " $0000000A , 12" gives 10
        // and 12, while "xyz" gives kNoCustomColor.
        const uint value = part.startsWith(u'$') ? part.mid(1).toUInt(&ok, 16) : part.toUInt(&ok, 10);
        custom.SetColor(x, y, ok ? TColor(int32_t(value)) : kNoCustomColor);
        if (++y > custom.YSize()) {
            y = 1;
            ++x;
        }
    }
}

void TColorButton::SaveCustomColors()
{
    // Without CustomColorsKey nothing is stored; the same holds for loading.
    if (CustomColorsKey.isEmpty()) return;
    TSettingsStore::Instance().WriteString(CustomColorsKey + QStringLiteral("\\Colors"), GetStorageName(),
                                           CustomColorsText(m_customColors));
}

void TColorButton::LoadCustomColors()
{
    if (CustomColorsKey.isEmpty()) return;
    const QString key = CustomColorsKey + QStringLiteral("\\Colors");
    TSettingsStore &store = TSettingsStore::Instance();
    // With no stored value, the defaults from SetDefaultColors stay.
    if (!store.ValueExists(key, GetStorageName())) return;
    ReadCustomColorsText(m_customColors, store.ReadString(key, GetStorageName()));
}

void TColorButton::showEvent(QShowEvent *e)
{
    QPushButton::showEvent(e);
    // Loaded only once. Reloading on a later show would overwrite custom colours changed through
    // the palette since then.
    if (!m_loaded) {
        m_loaded = true;
        LoadCustomColors();
    }
}

// ---------------------------------------------------------------- clicks

void TColorButton::Click(const QPoint &pos)
{
    // A click on the swatch part steps the index and wraps after the last cell to 0, the other
    // colour. With 20 cells, 20 goes to 0 and 0 goes to 1.
    if (CycleColors && pos.x() < width() - ArrowPart) {
        SetPaletteIndex(m_paletteIndex >= m_paletteColors.Count() ? 0 : m_paletteIndex + 1);
        return;
    }
    DropDown();
}

TColorButtonPalette *TColorButton::Palette() const
{
    return m_palette;
}

void TColorButton::DropDown()
{
    // Only one palette at a time; m_palette is cleared in PaletteClosed.
    if (m_palette) return;
    auto *palette = new TColorButtonPalette(this);
    m_palette = palette;
    palette->ShowColorHints = ShowColorHints;
    palette->SetOtherCaption(OtherBtnCaption);
    palette->SetOtherColor(m_otherColor);
    // The palette works on copies. Custom colours come back only when it closes.
    palette->Colors.Assign(m_paletteColors);
    palette->CustomColors.Assign(m_customColors);
    palette->SetCurrentColor(m_color);
    palette->OnGetColorHintText = OnGetColorHintText;
    palette->OnColorSelected = [this](TColorButtonPalette &, bool isOther, TColor c) { ColorSelected(isOther, c); };
    palette->OnPaletteClose = [this](TColorButtonPalette &p) { PaletteClosed(p); };

    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the work area is so large that PlaceFor only puts the palette below
    // the button.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    palette->move(TColorButtonPalette::PlaceFor(button, work));
    // Keeps the button drawn pressed while the palette is up.
    m_paletteOpen = true;
    update();
    palette->show();
}

void TColorButton::ColorSelected(bool isOther, TColor c)
{
    if (isOther) m_otherColor = c;
    SetColor(c);
}

void TColorButton::PaletteClosed(TColorButtonPalette &palette)
{
    // The press that closed the palette over the button comes back to the
    // button; it must not open the palette again.
    if (!palette.ClosedByKeyboard() && palette.ClosingPress() && rect().contains(mapFromGlobal(QCursor::pos())))
        m_suppressPress = palette.ClosingPress();
    // Copied back whether or not a colour was chosen, so changes made in the colour dialog are
    // kept.
    m_customColors.Assign(palette.CustomColors);
    m_paletteOpen = false;
    // The palette deletes itself on close (WA_DeleteOnClose), so only the pointer is cleared here.
    m_palette = nullptr;
    setDown(false);
    update();
}

void TColorButton::mousePressEvent(QMouseEvent *e)
{
    // The stored stamp is used up by the next press, whatever that press's stamp is. Only the
    // press that closed the palette is swallowed.
    const std::optional<unsigned long> suppress = m_suppressPress;
    m_suppressPress.reset();
    if (suppress && e->timestamp() == *suppress) {
        // The release is swallowed too, so clicked is not emitted and the palette does not open
        // again.
        m_swallowRelease = true;
        e->accept();
        return;
    }
    QPushButton::mousePressEvent(e);
}

void TColorButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        e->accept();
        return;
    }
    // Read by the clicked handler during the base call, then cleared so a later key click falls
    // back to the cursor.
    m_releasePos = e->position().toPoint();
    QPushButton::mouseReleaseEvent(e);
    m_releasePos.reset();
}

void TColorButton::enterEvent(QEnterEvent *e)
{
    QPushButton::enterEvent(e);
    m_mouseOver = true;
    if (m_flat) update();
}

void TColorButton::leaveEvent(QEvent *e)
{
    QPushButton::leaveEvent(e);
    m_mouseOver = false;
    if (m_flat) update();
}

void TColorButton::changeEvent(QEvent *e)
{
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange) update();
}

// ---------------------------------------------------------------- painting

void TColorButton::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull()) return;
    // The button stays sunk while the palette is open, as well as while it is held down.
    const bool pressed = isDown() || m_paletteOpen;
    image.fill(palette().color(backgroundRole()));
    if (!m_flat) {
        // The frame of a normal button is the style's, like every other
        // button of the dialog.
        QPainter p(&image);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionButton::HasMenu;
        if (pressed) opt.state = (opt.state | QStyle::State_Sunken) & ~QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, this);
    }
    TCanvas c(&image);
    // A flat button shows a frame only when pressed, hovered or focused.
    if (m_flat) {
        TRect frame(0, 0, w, h);
        if (pressed)
            c.Frame3D(frame, clBtnShadow, clBtnHighlight, 1);
        else if (m_mouseOver || hasFocus())
            c.Frame3D(frame, clBtnHighlight, clBtnShadow, 1);
    }
    // Pressed contents move one pixel right and down.
    const int shift = pressed ? 1 : 0;
    const TRect swatch = TRect(3, 3, w - ArrowPart, h - 3).Offset(shift, shift);
    TBitmap dither(8, 8, pf24bit);
    c.Pen().SetColor(clBtnShadow);
    if (isEnabled()) {
        c.Brush().SetColor(m_color);
    } else {
        // A disabled button shows a checkerboard of clBtnHighlight and clBtnFace instead of its
        // colour.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) dither.Canvas().SetPixel(x, y, (x + y) % 2 ? clBtnHighlight : clBtnFace);
        c.Brush().SetBitmap(&dither);
    }
    c.Rectangle(swatch);
    // The dither bitmap is local, so the brush must not keep a pointer to it.
    c.Brush().SetBitmap(nullptr);
    // The separator between swatch and arrow.
    const int sepX = w - ArrowPart + 2 + shift;
    KitCanvas::VLine(c, sepX, 3 + shift, h - 3 + shift, clBtnShadow);
    KitCanvas::VLine(c, sepX + 1, 3 + shift, h - 3 + shift, clBtnHighlight);
    TBitmap &arrow = isEnabled() ? m_arrow : m_arrowDisabled;
    // Centres the arrow between sepX + 2 and w - 3. With sepX + 2 = 40 and w = 52: (52 - 3 - 40 -
    // 7) / 2 = 1, so ax = 41.
    const int ax = sepX + 2 + (w - 3 - (sepX + 2) - kArrowW) / 2;
    const int ay = (h - kArrowH) / 2 + shift;
    // The bottom-left pixel is never inked (the triangle and its shadow reach only row 3 of 5), so
    // it always holds the key colour.
    const TColor key = arrow.Canvas().GetPixel(0, kArrowH - 1);
    c.TransparentBlt(TRect(ax, ay, ax + kArrowW, ay + kArrowH), arrow.Surface(), TRect(0, 0, kArrowW, kArrowH), key);
    // The focus rectangle is drawn only for default or auto-default buttons, one pixel outside the
    // swatch.
    if (hasFocus() && (isDefault() || autoDefault())) c.DrawFocusRect(swatch.Inflate(1, 1));
    QPainter(this).drawImage(0, 0, image);
}
