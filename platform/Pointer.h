#pragma once

// The mouse pointer over the program's windows. Each call leaves the pointer
// in its state however many calls of either kind came before: one
// ShowPointer after any number of HidePointer calls shows it again. Both do
// nothing before the application object exists. Interface thread only.
void ShowPointer();
void HidePointer();
bool IsPointerHidden();
