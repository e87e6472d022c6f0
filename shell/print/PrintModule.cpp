/*
 * Shows a print dialog for the given text editor and prints its document only if the user accepts.
 */
#include "shell/PrintModule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextEdit>

extern "C" void KexoraPrintText(QWidget* owner, QTextEdit* text, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    if (dialog.exec() == QDialog::Accepted)
        text->print(&printer);
}
