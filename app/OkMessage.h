#pragma once

class QString;
class QWidget;

// Input refused by the data collection page or the command editor: a message
// box with one OK button, captioned with the program's name. Returns when the
// user has closed it. UI thread only.
void ShowOkMessage(QWidget* parent, const QString& text);
