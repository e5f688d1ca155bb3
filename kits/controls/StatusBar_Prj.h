#pragma once
// The editor's status bar: four panels (hints and status messages, an empty
// gauge, the counts of thumbnails and slides, "Modified"), set through three
// small operations.
#include <QLabel>
#include <QStatusBar>
#include <array>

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
    int Gauge = 0;

private:
    std::array<QLabel *, 4> m_panels{};
};
