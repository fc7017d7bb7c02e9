/*
 * Creates the windows' standard Qt controls, each with its object name, font and twip-based
 * geometry, parented to the given widget. Each Make function builds a widget with its caption and
 * passes it through Designed. Designed calls PlaceDesigned and returns the same pointer, still
 * typed as created. Frames, labels and text boxes get the text font, and buttons get the button
 * font.
 */
#include "app/Controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Fonts.h"
#include "app/Twips.h"

namespace app {

// Object names are read as Latin-1, while captions are read as UTF-8.
void PlaceDesigned(QWidget* control, const char* name, const QFont& font, int left, int top,
                   int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setFont(font);
  PlaceTwips(control, left, top, width, height);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const char* caption, int left, int top,
                     int width, int height) {
  return Designed(new QGroupBox(QString::fromUtf8(caption), parent), name, TextFont(), left, top,
                  width, height);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                  int width, int height) {
  return Designed(new QLabel(QString::fromUtf8(caption), parent), name, TextFont(), left, top,
                  width, height);
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, int left, int top, int width,
                       int height) {
  return Designed(new QLineEdit(parent), name, TextFont(), left, top, width, height);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height) {
  auto* button = Designed(new QPushButton(QString::fromUtf8(caption), parent), name, ButtonFont(),
                          left, top, width, height);
  // No button of the windows acts on Enter from elsewhere.
  button->setAutoDefault(false);
  return button;
}

}  // namespace app
