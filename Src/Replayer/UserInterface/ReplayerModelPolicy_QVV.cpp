/*
 * Sets the model's replayer-wide switches once: the run mode, normal-speed transitions, the
 * replayer's picture reader, fitting of linked pictures by the player, and an entry-transition
 * factory whose every effect stops on a click or Escape.
 */
#include "Src/Replayer/UserInterface/ReplayerModelPolicy_QVV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Replayer/Players/LoadGraphic_QVV.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/graphics/Bitmap.h"

namespace ReplayerModelPolicy {

void Apply()
{
    RunMode::Set(RunMode::TRunMode::Replayer);
    // Test hooks installed later may turn slow motion back on, so this must run before them.
    TWipeUtils::SlowMotion = false;
    TQVImageObject::SetPictureReader(&ReplayerPictures::LoadShownGraphic);
    // The frame player fits the pictures of a slide's objects to the screen.
    TQVImageObject::SetPlayerFitsLinks(true);
    TQVMediaObject::SetEntryTransitionFactory([](int group, int entry, bool isBackground, int height, int width) {
        // The factory's arguments come in a different order from CreateEntryTransition's: width
        // goes before height, and isBackground goes last.
        std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateEntryTransition(group, entry, width, height, isBackground);
        t->SetAbortOnClick(true);
        t->SetAbortOnEscape(true);
        return t;
    });
}

}
