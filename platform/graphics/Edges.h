#pragma once
// The 3-D edges of buttons and frames, drawn as the platform's edge painter
// draws them, in the fixed system colours (Colors.h):
//   - an edge has up to two rings of one pixel, the outer one on the
//     rectangle's border and the inner one inside it;
//   - a raised outer ring is light (3-D light) at the top and left and dark
//     (3-D dark shadow) at the bottom and right; a sunken outer ring is
//     button shadow at the top and left and button highlight at the bottom
//     and right; a raised inner ring is button highlight over button shadow,
//     a sunken inner ring 3-D dark shadow over 3-D light;
//   - BF_SOFT swaps the two light colours of raised rings and the two dark
//     colours of sunken rings at the top and left (softer buttons);
//   - BF_FLAT draws the outer ring in button shadow and the inner one in
//     button face; BF_MONO draws the outer ring in window frame and the inner
//     one in window colour (mono wins over flat);
//   - the top and left lines stop one pixel short of the far corner, which
//     the bottom and right lines take (when those sides are drawn);
//   - only the sides named are drawn; BF_MIDDLE fills what lies inside the
//     rings (button face, window colour when flat or mono); BF_ADJUST leaves
//     the rectangle shrunk by the rings drawn.
// An edge without ring bits draws no ring.
#include "platform/graphics/Geometry.h"

class TCanvas;

constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x0800;
constexpr unsigned BF_SOFT = 0x1000;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

// Draws the edge on the canvas inside rect (right and bottom excluded).
// False when the rectangle is empty and nothing could be drawn.
bool DrawEdge(TCanvas &canvas, TRect &rect, unsigned edge, unsigned flags);
