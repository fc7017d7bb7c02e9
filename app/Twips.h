#pragma once

class QWidget;

namespace app {

// Window layouts are designed in twips (1/1440 inch); at 96 dots per inch a
// pixel is 15 twips. Larger logical resolutions scale the layout up.
int TwipsToPixels(int twips, double logicalDpi);
int TwipsToPixels(int twips);  // at the primary screen's logical resolution
int PixelsToTwips(int pixels);

// Places `w` (relative to its parent, or its frame) at a designed position.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);

}  // namespace app
