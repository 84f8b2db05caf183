#pragma once
// The look-ahead: which pictures the pages one step away from a page will draw, so that the
// host can decode them before they are asked for.
#include <vector>

#include "platform/gfx/picture.h"

namespace kinetra {

class TScreen;

// The pictures of the pages the page pageId of screen may lead to next, each at the size it
// will be drawn at, nearest first: the pages its own command section opens, those its
// clickable objects' SUB blocks open, the first pages of the script boxes these open, and the
// pages a RandomPage or RandomPicture script may choose next. Only reads the script (and the
// scripts of those boxes); the screen is left as it was and no random number is drawn.
std::vector<gfx::PictureRequest> PicturesOneStepAway(TScreen& screen, int pageId);

}  // namespace kinetra
