#pragma once

// Printing as the program loads it: a module of its own (libkexora-print.so
// beside the program, built from shell/print/) that the program opens at the
// first print, so that the printing library is mapped only then.

class QString;
class QTextEdit;
class QWidget;

// The module's file name, and its one entry: asks for a printer in a dialog
// titled `title` over `owner` and prints the text view's document there.
inline constexpr char PrintModuleFile[] = "libkexora-print.so";
inline constexpr char PrintModuleEntry[] = "KexoraPrintText";
extern "C" void KexoraPrintText(QWidget* owner, QTextEdit* text, const QString& title);
using TPrintText = decltype(&KexoraPrintText);
