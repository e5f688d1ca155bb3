/*
 * Builds the modal print-size dialog: a horizontal slider from MinPercent to MaxPercent that
 * starts at DefaultPercent, a row of scale labels under it, and Ok and Cancel buttons wired to
 * accept and reject. Percent reads the slider, and AskWithPrintForm reads it only after an
 * accepted exec.
 */
#include "Src/Replayer/UserInterface/PrintF_Prj.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TPrintForm::TPrintForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Print - Specify Print Size"));
    setModal(true);

    m_trackBar = new QSlider(Qt::Horizontal, this);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar->setRange(MinPercent, MaxPercent);
    m_trackBar->setSingleStep(1);
    // Page Up/Down move by tens, so every size is a few keys away.
    m_trackBar->setPageStep(10);
    m_trackBar->setValue(DefaultPercent);
    m_trackBar->setTickPosition(QSlider::TicksBelow);
    m_trackBar->setTickInterval(10);
    m_trackBar->setMinimumWidth(320);

    // 50 sits at 4/9 of a 10 to 100 bar, not in its middle: the stretches
    // around its label put it under that place.
    auto *labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("10%"), this));
    labels->addStretch(47);
    labels->addWidget(new QLabel(QStringLiteral("50%"), this));
    labels->addStretch(53);
    labels->addWidget(new QLabel(QStringLiteral("Full Size"), this));
    auto *scale = new QVBoxLayout;
    scale->addWidget(m_trackBar);
    scale->addLayout(labels);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    // As the default button, Ok is pressed by Enter, so the size can be confirmed from the
    // keyboard.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(scale);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Together with the fixed-size window hint, this keeps the dialog at its layout's size hint
    // and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With focus on the slider, the arrow and Page keys change the size at once.
    m_trackBar->setFocus();
}

int TPrintForm::Percent() const { return m_trackBar->value(); }
