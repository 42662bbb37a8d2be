#pragma once

class QPlainTextEdit;

// Makes a multi-line text box as high as `lines` lines of its font. The
// theme's style sheet gives every text box a small minimum height, and sets
// it again at each theme switch, so that a fixed height set on the box loses
// to it (the box shrinks to one line); a rule of the box's own style sheet
// outweighs the theme's, switch or not.
void setTextLines(QPlainTextEdit* box, int lines);
