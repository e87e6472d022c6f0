#pragma once

#include <QString>

#include <string>

// The language's bytes become Qt text only where they are drawn: through the
// code page of the font character-set code of the base's alphabet.
QString BytesToQString(const std::string& bytes, int charset);
QString ByteToQString(unsigned char byte, int charset);
// Characters the code page lacks become '?'.
std::string QStringToBytes(const QString& text, int charset);

// A name as the file system spells it (a user's folder, for instance), shown
// as well as it can be: the bytes that form UTF-8 are read as UTF-8, and every
// other byte as a character of code page 1252, the usual encoding of names
// made on older systems. Nothing becomes a replacement character, so two
// different names never look alike for that reason.
QString FileNameToQString(const std::string& bytes);
