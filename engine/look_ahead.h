#pragma once
// The look-ahead: which pictures the pages one step away from a page will draw, so that the
// host can decode them before they are asked for.
#include <memory>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/host/host.h"

namespace kinetra {

class TScreen;

// At most this many pages and this many script boxes are looked at from one page, and each
// script box's script is read once, however often the page's runs open it.
inline constexpr std::size_t kLookAheadMostPages = 32;
inline constexpr std::size_t kLookAheadMostScriptBoxes = 16;

// The work that finds the pictures the page pageId of screen may lead to next, each at the
// size it will be drawn at, nearest first: the pages its own command section opens, those its
// clickable objects' SUB blocks open, the first pages of the script boxes these open, and the
// pages a RandomPage or RandomPicture script may choose next. A step reads one command section,
// one page or one script box. Only reads the script (and the scripts of those boxes); the
// screen is left as it was and no random number is drawn. The screen must outlive the work
// (a main screen's page change or end drops it).
std::unique_ptr<LookAheadWork> LookAheadFrom(TScreen& screen, int pageId);

// The same work done at once.
std::vector<gfx::PictureRequest> PicturesOneStepAway(TScreen& screen, int pageId);

}  // namespace kinetra
