#pragma once
// Every size of the frame-size table typed into a frame-size dialog and
// confirmed: refused with its reason (the dialog then cancelled, the size
// held as it was), or kept.
#include "DialogScript.h"
#include "platform/ui/Prompts.h"
#include "tests/support/FrameSizeCases.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QSize>

#include <functional>

// action opens the dialog from window; held reads the size its holder has.
inline void ExpectFrameSizesConfirmed(QWidget &window, const char *action, const std::function<QSize()> &held)
{
    for (const FrameSizeCases::TCase &c : FrameSizeCases::kCases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        const QSize before = held();
        const bool fits = c.Verdict == FrameSizeCases::TVerdict::Fits;
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        const QStringList log = DialogScript::Run(window, QStringLiteral("action %1\n"
                                                                         "set FrameWidthDBEdit %2\n"
                                                                         "set FrameHeightDBEdit %3\n"
                                                                         "press OK\n%4")
                                                              .arg(QLatin1String(action))
                                                              .arg(c.Width)
                                                              .arg(c.Height)
                                                              .arg(fits ? "" : "press Cancel\n"));
        EXPECT_EQ(TestEnv::Prompts().Texts(), fits ? QStringList() : QStringList{FrameSizeCases::DialogMessage(c)})
            << log.join('\n').toStdString();
        EXPECT_EQ(held(), fits ? QSize(c.Width, c.Height) : before);
    }
}
