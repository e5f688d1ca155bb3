#pragma once
// The editor's status bar: four panels (hints and status messages, an empty
// gauge, the counts of thumbnails and slides, "Modified"), set through three
// small operations. A temporary message (QStatusBar::showMessage) stands in
// for the panels until one of the three setters brings them back.
#include <QLabel>
#include <QStatusBar>
#include <array>

class QPainter;

class TQVStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TQVStatusBar(QWidget *parent = nullptr);

    void SetHintText(const QString &text);
    void SetCountText(const QString &text);
    void SetModified(bool modified);

    // A panel's text (0..3).
    QString PanelText(int index) const;
    QLabel *Panel(int index) const { return m_panels[static_cast<size_t>(index)]; }
    // The owner-drawn panel's drawing after its frame: panel 1, the gauge,
    // is its rectangle less 2 pixels at top and bottom in the button face
    // colour; a panel of no width is a failed check ("Div. by zero").
    void DrawPanel(QPainter &painter, int index, const QRect &rect);
    // Never set by the editor: the gauge stays empty.
    int Gauge = 0;

private:
    std::array<QLabel *, 4> m_panels{};
};
