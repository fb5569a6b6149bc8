// The character pictures: runner girls, enemies and the player, each drawn facing left on a
// transparent background. Figures are laid out in units of a 100-unit-tall frame (ground at
// y = 100, x = 0 at the middle) and rendered at the picture's own pixel size.
#pragma once

#include "tools/assetgen/Raster.h"

namespace assetgen {

// The height the game shows character `number` at (picture height times the game's factor).
int shownHeight(int number);
// The picture's own size in pixels.
int pictureHeight(int number);

// Clear pixels every character picture keeps on each of its four sides.
inline constexpr int kCharacterMargin = 2;

Canvas drawCharacter(int number);

// Drawing of the families, on a canvas already set up with the unit transform.
void drawGirl(Canvas& c, int number);
void drawEnemy(Canvas& c, int number);
void drawPlayer(Canvas& c);

// Width of the picture, in units, for each kind of figure.
float figureWidthUnits(int number);

// A shared outline colour and helpers used by every family.
inline const Rgba kInk = hex(0x33202e);
Style styled(const Rgba& fill, float outline = 1.5f);

}  // namespace assetgen
