/*
 * Quillfen skin: a Qt style sheet applied to both main windows when this file
 * is present. Calm light greys with one blue accent. It sets colours, borders,
 * rounding and inner spacing only: fonts, sizes and positions are set by the
 * program.
 */

QWidget {
    color: #1f2933;
}

QMainWindow, QDialog, QWidget#setupWindow, QWidget#transferWindow {
    background-color: #f3f4f6;
}

QLabel {
    background: transparent;
}

/* ---- group boxes ---- */

QGroupBox {
    background-color: #fafbfc;
    border: 1px solid #cfd5dc;
    border-radius: 6px;
    margin-top: 8px;
}

QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 10px;
    padding: 0 4px;
    color: #2d4a6b;
    background-color: #f3f4f6;
}

/* ---- push buttons ---- */

QPushButton {
    color: #1f2933;
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #ffffff, stop: 1 #e4e8ed);
    border: 1px solid #aab4bf;
    border-radius: 5px;
    padding: 0 4px;
}

QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #ffffff, stop: 1 #d9e6f3);
    border-color: #5b8fc7;
}

QPushButton:pressed {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #cfdcea, stop: 1 #e8eef5);
    border-color: #3f73ab;
}

QPushButton:focus {
    border-color: #5b8fc7;
}

QPushButton:default {
    border: 1px solid #3f73ab;
}

QPushButton:disabled {
    color: #9aa5b1;
    background-color: #eef0f3;
    border-color: #d3d8de;
}

/* ---- line edits ---- */

QLineEdit {
    lineedit-password-character: 42;
    background-color: #ffffff;
    border: 1px solid #b8c1cb;
    border-radius: 4px;
    padding: 0 3px;
    selection-background-color: #5b8fc7;
    selection-color: #ffffff;
}

QLineEdit:hover {
    border-color: #8fa3b8;
}

QLineEdit:focus {
    border: 1px solid #3f73ab;
    background-color: #fbfdff;
}

QLineEdit:read-only {
    background-color: #f1f3f5;
}

QLineEdit:disabled {
    color: #9aa5b1;
    background-color: #eef0f3;
    border-color: #d3d8de;
}

/* ---- progress bar ---- */

QProgressBar {
    background-color: #e6e9ed;
    border: 1px solid #b8c1cb;
    border-radius: 5px;
    text-align: center;
    color: #1f2933;
}

QProgressBar::chunk {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
                                      stop: 0 #8ab4df, stop: 1 #4f86c0);
    border-radius: 4px;
}

/* ---- list widget ---- */

QListWidget, QListView {
    background-color: #ffffff;
    alternate-background-color: #f6f8fa;
    border: 1px solid #b8c1cb;
    border-radius: 4px;
    outline: none;
}

QListWidget:focus, QListView:focus {
    border-color: #3f73ab;
}

QListWidget::item:hover {
    background-color: #e8f0f9;
}

QListWidget::item:selected {
    background-color: #5b8fc7;
    color: #ffffff;
}

QListWidget::item:selected:!active {
    background-color: #c9d9ea;
    color: #1f2933;
}

/* ---- tool tips ---- */

QToolTip {
    color: #1f2933;
    background-color: #fffbe6;
    border: 1px solid #d8cfa0;
}
