#pragma once
// A project with one complex slide for the complex-slide editor's tests, and
// mouse clicks and drags that go through the editor's window as a user's
// would (Qt's implicit grab gives the pressed object the moves).
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

class FrameEditorTest : public ::testing::Test {
protected:
    RecordingEditorHooks hooks;
    FreshGlobalDefaults defaults;
    TPrjDataSaved project;
    QString dir = TestEnv::MakeTempDir();

    TFrameNodeData *AddSlide(int kind = 10)
    {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(kind, &project.Properties(), &project);
        auto *raw = dynamic_cast<TFrameNodeData *>(node.get());
        project.AddNode(std::move(node));
        return raw;
    }

    // A point of widget in its window's coordinates.
    static QPoint InWindow(QWidget *widget, QPoint at) { return widget->mapTo(widget->window(), at); }
    static QWindow *WindowOf(QWidget *widget) { return widget->window()->windowHandle(); }
    static void Click(QWidget *widget, QPoint at)
    {
        QTest::mousePress(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, at));
        QTest::mouseRelease(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, at));
    }
    static void Drag(QWidget *widget, QPoint from, QPoint by)
    {
        QWindow *window = WindowOf(widget);
        const QPoint start = InWindow(widget, from);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        QTest::mouseMove(window, start + QPoint(1, 1));
        QTest::mouseMove(window, start + by);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
    }
};
