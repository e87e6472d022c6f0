#pragma once

#include "shell/StartForm.h"

// What the start window runs when a base has loaded: creates the session
// window for the user and the base, with the windows it may open (manual,
// about box, statistics, settings), sets its generator's level (unless it is
// 0) or starts the course, runs the session modally and deletes the window.
TStartForm::TSessionRunner SessionRunner(QWidget* startWindow);
