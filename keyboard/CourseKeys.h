#pragma once

#include "model/CourseOrder.h"

#include <string>
#include <vector>

class TKXKeyboard;

// What the course needs of the keyboard: for each key, the characters it
// types, whether it is a letter key, a finger's resting key, and its row;
// after them one key marked Indirect for each letter typed otherwise than on
// the two plain levels of a letter key (with AltGr, through a dead key, on a
// key of signs), so that the course teaches those letters too.

// The keys of a keyboard control as its layout stands.
std::vector<TCourseKey> CourseKeys(const TKXKeyboard& keyboard);

// The keys of the built-in keyboard under a layout file, without a control
// (for the tools). A file that cannot be used leaves the built-in layout,
// as in a session; error (when given) then says why.
std::vector<TCourseKey> LayoutCourseKeys(const std::string& layoutFile, int codePage,
                                         std::string* error = nullptr);
