#pragma once
// Runs a transition over a coded widget (CodedPictures), unpaced and frame
// by frame, and keeps what the overlay shows after the frames asked for: the
// way to look at a transition's frames without a screen (pvtool transition)
// and the way tests check them.
#include "tools/transitionprobe/CodedPictures.h"

#include <QImage>

#include <map>
#include <memory>
#include <set>
#include <utility>

class TTEFrameDriver {
public:
    struct TRun {
        bool Prepared = false;
        // The frame count of the run's pass; 1 for transitions that are one copy.
        int Frames = 0;
        // What the overlay showed after each kept frame; a frame the step
        // skipped shows as the frame drawn last before it.
        std::map<int, QImage> Shown;
        // After the final copy.
        QImage End;
        // The two pictures as the display shows them.
        QImage OldPicture;
        QImage NewPicture;
        // What the overlay held before the first frame: the screen's own
        // colours, which differ from OldPicture on an emulated display of
        // fewer colours; a pixel still showing it counts as the old one.
        QImage Before;

        // After frame k: 0 is the old picture, Frames or more the end.
        QImage After(int k) const;
        // One text row per pixel row (CodedPictures::Classify).
        QString Symbols(const QImage &shown) const;
        QString SymbolsAfter(int k) const { return Symbols(After(k)); }
        // The pixels (x, y) that show the new picture in place after frame k,
        // and those among them that frame k added.
        std::set<std::pair<int, int>> NewPixelsAfter(int k) const;
        std::set<std::pair<int, int>> RevealedAt(int k) const;
    };

    // A shown window with a coded widget of w x h; with displayBits the
    // display is emulated at that depth while the driver lives.
    TTEFrameDriver(int w, int h, int displayBits = 0);
    ~TTEFrameDriver();
    TTEFrameDriver(const TTEFrameDriver &) = delete;
    TTEFrameDriver &operator=(const TTEFrameDriver &) = delete;

    // Prepares the transition over the whole widget, changes the widget to
    // the new picture and executes; a timed transition runs unpaced,
    // advancing step frames at a time. Takes the transition's start, end and
    // frame events for the run.
    TRun Execute(TTransitionEffect &transition, const std::set<int> &keepFrames = {}, int step = 1);
    // Keeps every frame.
    TRun ExecuteKeepingAll(TTransitionEffect &transition, int step = 1);

    QWidget *Window() const { return m_window.get(); }
    TTECodedWidget *Coded() const { return m_coded; }

private:
    TRun Run(TTransitionEffect &transition, const std::set<int> *keep, int step);

    std::unique_ptr<QWidget> m_window;
    TTECodedWidget *m_coded = nullptr;
    bool m_emulated = false;
};
