#pragma once
// The colour button's drop-down palette: a popup window of 78 x 121 pixels,
// a 3-pixel frame around a 72-pixel-wide client that holds the 4 x 5 grid of
// 18-pixel cells, a two-line separator, the "&Other" button and the
// other-colour swatch beside it. Cells are chosen with the mouse or the
// arrow keys and Enter; Escape closes without a choice. "&Other" opens the
// colour dialog (through the prompt service) with the 16 custom colours.
#include "kits/controls/ColorBtn.h"

#include <QPushButton>
#include <QWidget>
#include <functional>

class TCanvas;

class TColorButtonPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 3;
    static constexpr int CellSize = 18;
    static constexpr int ClientWidth = 72;
    static constexpr int OtherTop = 98;
    static constexpr int OtherHeight = 15;
    static constexpr int ClientHeight = OtherTop + OtherHeight + 2;
    static constexpr int OuterWidth = ClientWidth + 2 * FrameWidth;
    static constexpr int OuterHeight = ClientHeight + 2 * FrameWidth;

    explicit TColorButtonPalette(QWidget *parent = nullptr);
    ~TColorButtonPalette() override;

    // Set before the palette shows.
    TColorArrayClass Colors{4, 5};
    TColorArrayClass CustomColors{8, 2};
    bool ShowColorHints = true;
    void SetOtherCaption(const QString &caption);
    TColor OtherColor() const { return m_otherColor; }
    void SetOtherColor(TColor c) { m_otherColor = c; }
    TColor CurrentColor() const { return m_color; }
    // The colour the palette opens on: its cell is highlighted; a colour the
    // grid does not have becomes the other colour.
    void SetCurrentColor(TColor c);

    // (palette, IsOther, colour)
    std::function<void(TColorButtonPalette &, bool, TColor)> OnColorSelected;
    std::function<void(TColorButtonPalette &)> OnPaletteClose;
    TColorHintTextEvent OnGetColorHintText;

    // The highlighted cell: (0, 0) the other swatch, (-1, -1) none.
    QPoint Highlighted() const { return m_highlight; }
    bool ClosedByKeyboard() const { return m_closedByKeyboard; }
    bool DialogOpen() const { return m_dialogOpen; }
    // The time stamp of the mouse press outside that closed the palette.
    std::optional<unsigned long> ClosingPress() const { return m_closingPress; }

    // The cell at a client point: (x, y) from (1, 1), (0, 0) for the other
    // swatch; false when the point is on no cell.
    static bool HitTest(int x, int y, int &cellX, int &cellY);
    // A cell's rectangle in client coordinates.
    static TRect CellRect(int x, int y);
    // The hint text of a colour.
    static QString HintText(TColor c);
    // The hint of a cell, through OnGetColorHintText.
    virtual QString GetHintText(TColor color, int x, int y);
    // The colour of a cell ((0, 0): the other colour).
    TColor CellColor(int x, int y) const;

    // Draws the whole window (frame and client) through the canvas.
    void PaintTo(TCanvas &canvas) const;
    // Places the palette for a button at buttonRect (screen coordinates)
    // inside the work area: below the button, or above it when it would
    // leave the bottom; moved in at the left or the right.
    static QPoint PlaceFor(const QRect &buttonRect, const QRect &workArea);

    // "&Other": the colour dialog with the other colour and the custom colours.
    void ChooseOther();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void SetHighlight(QPoint cell);
    void Select(QPoint cell);
    void ApplicationStateChanged(Qt::ApplicationState state);
    // Closes the palette for its own reasons (a choice, Escape, a click
    // elsewhere, a deactivation after it had the focus).
    void CloseItself();
    QPoint ToClient(const QPoint &widgetPos) const { return widgetPos - QPoint(FrameWidth, FrameWidth); }

    TColor m_color = clBlack;
    TColor m_otherColor = clBtnFace;
    QPoint m_highlight{-1, -1};
    // The column to come back to when leaving the other swatch's row.
    int m_lastColumn = 1;
    bool m_closedByKeyboard = false;
    bool m_dialogOpen = false;
    // The program's deactivation closes the palette (set while it is active).
    bool m_deactivationCloses = false;
    // The palette's window has had the keyboard focus since it was last shown.
    bool m_focused = false;
    bool m_closingItself = false;
    // The program's state as last told to the palette.
    Qt::ApplicationState m_seenState = Qt::ApplicationInactive;
    bool m_closed = false;
    std::optional<unsigned long> m_closingPress;
    QPushButton *m_otherButton;
};
