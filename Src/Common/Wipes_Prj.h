#pragma once
// Turning a stored wipe choice (a group and an entry of the catalogue) into a
// concrete wipe and building its transition, timed for the element it reveals.
// Random choices draw on the project's own random state, so a show makes the
// same choices each time it runs.
#include <cstdint>
#include <memory>

class TTransitionEffect;

class TWipeUtils {
public:
    // The wipe id the entry stands for; 0 (the plain cut) when the group
    // offers nothing usable for this kind of element. A group or entry that
    // lies outside the catalogue (a damaged project) also gives 0.
    static int32_t SelectWipe(int group, int entry, bool isBackground);
    // A new transition for definition index (table order), timed for an
    // element of width x height on the current screen.
    static std::unique_ptr<TTransitionEffect> CreateTransition(int index, int width, int height);
    static std::unique_ptr<TTransitionEffect> CreateEntryTransition(int group, int entry, int width, int height,
                                                                    bool isBackground);
    // The run time of definition index for an element on a screen of the given size.
    static int32_t DurationFor(int index, int width, int height, int screenWidth, int screenHeight);

    static int32_t LastWipeId;
    // The slow-motion switch multiplies every created wipe's duration by
    // SlowMotionFactor: 3, unless a test hook asks for another.
    static bool SlowMotion;
    static int32_t SlowMotionFactor;
};
