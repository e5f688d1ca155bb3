#pragma once
// Start and end of the picture kit. Starting registers TDibGraphic with the
// framework's picture class as the class of the clipboard bitmap (so a
// bitmap taken from the clipboard becomes a kit picture), then every format
// class of the kit with its extensions, in the kit's fixed order, and gives
// the icon codec the kit's PNG reader for the PNG images of icons. Ending
// removes TDibGraphic and every class derived from it from the framework's
// picture class and empties the kit's list.
//
// The programs start the kit at start-up, before any picture is opened
// through the framework's picture class; the kit's own look-ups start it on
// first use.
namespace PictureKit {

// Does nothing once started.
void Start();
void Stop();
bool Started();

}
