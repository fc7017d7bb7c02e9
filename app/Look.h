#pragma once

#include <QString>

class QWidget;

namespace app {

// True when the modification time of the file or folder at `path` can be read.
// Never fails.
bool PathExists(const QString& path);

// When the skin file "x/o.cjs" lies in the program folder: gives `window` and
// its frames, labels, check and option boxes the button-face colour, then
// applies the skin (a Qt style sheet) to the window. Otherwise does nothing.
// A skin file that cannot be read is a failure for the caller to report.
void ApplySkin(QWidget* window);

// The window and its frames, labels, check and option boxes take the desktop's
// button-face colour.
void UseButtonFaceColours(QWidget* window);

// One start in a hundred opens the maker's home page in the browser.
void MaybeOpenHomePage();
// The same with the number already drawn (1 to 100); 7 opens the page.
void MaybeOpenHomePageFor(int number);

// The application title made from a display name: the last word is removed
// until at most 40 characters remain, and always at least once; a name
// without a blank is kept whole.
QString AppTitleFrom(const QString& name);
// Sets the application title from the product name.
void SetAppTitle();

}  // namespace app
