#pragma once
// The dialog that asks how large the slide is printed: a share of the largest
// size that fits the page, 10 to 100 per cent.
#include <QDialog>

class QPushButton;
class QSlider;

class TPrintForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinPercent = 10;
    static constexpr int MaxPercent = 100;
    static constexpr int DefaultPercent = 50;

    explicit TPrintForm(QWidget *parent = nullptr);

    int Percent() const;
    QSlider *TrackBar1() const { return m_trackBar; }
    QPushButton *Button1() const { return m_ok; }
    QPushButton *Button2() const { return m_cancel; }

private:
    QSlider *m_trackBar = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
