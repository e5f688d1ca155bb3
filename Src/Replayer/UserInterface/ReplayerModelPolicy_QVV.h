#pragma once
// How the replayer runs the model it shares with the editor: nothing is ever
// marked modified or written back, media are never searched for, pictures
// come through the replayer's own reader, and every transition can be cut
// short by a click or Escape and always runs at its own speed.
namespace ReplayerModelPolicy {
// Set once at start, before any of the model is made.
void Apply();
}
